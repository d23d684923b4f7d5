// The title strip at the top of every dialog: the dialog's title over a plain background with the
// program's picture 163 at its right end, or on red while what-if mode is on in a dialog that shows
// what-if values, where a tap offers to end the mode.
#pragma once

#include <QWidget>

#include "CString.h"
#include "Types.h"

class QMenu;

class CHeaderStrip : public QWidget {
    Q_OBJECT
  public:
    // The command the strip sends its dialog (through ui::ICommandTarget) after ending what-if mode.
    static constexpr int kIdWhatIfEnded = 1054;
    // The picture at the strip's right end, from the program file itself.
    static constexpr unsigned kIdPicture = 163;

    explicit CHeaderStrip(QWidget* parent = nullptr);

    // Makes the strip a visible child of `parent` with id `id` at `rect`, showing `text`. Always TRUE.
    BOOL Create(const CString& text, const QRect& rect, QWidget* parent, int id);

    void SetText(const CString& text);
    CString GetText() const { return m_text; }

    // Whether the strip turns red and offers to end what-if mode while the mode is on (0 by default).
    void SetWhatIfAware(BOOL aware);
    BOOL IsWhatIfAware() const { return m_whatIfAware; }
    // TRUE when the strip is drawn red now: what-if aware and the mode is on.
    BOOL IsRed() const;

    // The menu shown by the last tap in what-if mode while it is open; null otherwise (for tests).
    QMenu* GetOpenMenu() const;

    // Switches what-if mode off (every what-if value is discarded), repaints, and sends kIdWhatIfEnded
    // to the parent dialog.
    void OnWhatIfEnded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    BOOL m_whatIfAware = 0;
    CString m_text;
    QMenu* m_menu = nullptr;
};
