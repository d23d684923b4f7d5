// The one place that asks the user for a file to open or a name to save under. A test gives the next
// answer in advance, and no dialog is then shown at all.
#pragma once

#include <optional>

#include "CString.h"

class QWidget;

namespace ui {

class FileChooser {
  public:
    enum class Mode { kOpen, kSave };

    struct Asked {
        Mode mode = Mode::kOpen;
        CString caption;
        CString proposedPath;  // the folder to start in, or the full proposed path to save under
        CString filter;        // Qt's form: "Databases (*.db);;All files (*)"
    };

    // Asks for an existing file to open over `parent` (null: the active window), starting in the folder
    // or at the file `startPath`. Returns the chosen absolute path, or std::nullopt when the user
    // cancelled. With an answer given by SetNextAnswer, returns it at once and forgets it.
    static std::optional<CString> GetOpenFileName(QWidget* parent, const CString& caption,
                                                  const CString& startPath, const CString& filter);
    // Asks for a path to save under, proposing `proposedPath`. The dialog asks before an existing file
    // is chosen. Same result and test answer as GetOpenFileName.
    static std::optional<CString> GetSaveFileName(QWidget* parent, const CString& caption,
                                                  const CString& proposedPath, const CString& filter);

    // The answer of the next question (for tests): a path, or std::nullopt for a cancelled dialog.
    // A second call replaces the first.
    static void SetNextAnswer(std::optional<CString> answer);
    // What the last question asked (answered in advance or not); empty before the first.
    static std::optional<Asked> LastAsked();
    static void ClearLastAsked();
};

}  // namespace ui
