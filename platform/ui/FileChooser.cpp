/*
 * Both public questions go through one helper, which records what was asked, then either hands
 * back an answer stored beforehand or runs Qt's blocking file dialog. The record and the stored
 * answer are process-wide and unlocked, so the calls belong on the GUI thread.
 */
#include "FileChooser.h"

#include <QApplication>
#include <QFileDialog>

#include "QtText.h"

namespace ui {

namespace {

// Outer optional: whether an answer was given; inner: the answer, where nullopt means cancelled.
std::optional<std::optional<CString>> g_nextAnswer;
std::optional<FileChooser::Asked> g_lastAsked;

std::optional<CString> Ask(QWidget* parent, const FileChooser::Asked& asked) {
    g_lastAsked = asked;
    if (g_nextAnswer) {
        // Copied out before the reset destroys it; the reset makes one stored answer serve one
        // question.
        std::optional<CString> answer = *g_nextAnswer;
        g_nextAnswer.reset();
        return answer;
    }
    QWidget* owner = parent ? parent : QApplication::activeWindow();
    const QString caption = ToQString(asked.caption);
    const QString start = ToQString(asked.proposedPath);
    const QString filter = ToQString(asked.filter);
    const QString chosen = asked.mode == FileChooser::Mode::kOpen
                               ? QFileDialog::getOpenFileName(owner, caption, start, filter)
                               : QFileDialog::getSaveFileName(owner, caption, start, filter);
    // Qt reports a cancelled dialog as an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    return FromQString(chosen);
}

}  // namespace

std::optional<CString> FileChooser::GetOpenFileName(QWidget* parent, const CString& caption,
                                                    const CString& startPath, const CString& filter) {
    return Ask(parent, Asked{Mode::kOpen, caption, startPath, filter});
}

std::optional<CString> FileChooser::GetSaveFileName(QWidget* parent, const CString& caption,
                                                    const CString& proposedPath, const CString& filter) {
    return Ask(parent, Asked{Mode::kSave, caption, proposedPath, filter});
}

void FileChooser::SetNextAnswer(std::optional<CString> answer) {
    // Even an empty `answer` engages the outer optional, so std::nullopt is stored as a cancelled
    // dialog and does not clear the pending answer.
    g_nextAnswer = std::move(answer);
}

std::optional<FileChooser::Asked> FileChooser::LastAsked() {
    return g_lastAsked;
}

void FileChooser::ClearLastAsked() {
    g_lastAsked.reset();
}

}  // namespace ui
