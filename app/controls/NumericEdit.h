// A one-line edit that takes only numbers when asked (decimal or whole), tells a listener when it
// gains and loses focus, and offers Copy, Cut and Paste on tap-and-hold.
#pragma once

#include <QLineEdit>

#include "CString.h"
#include "controls/IEditListener.h"
#include "Types.h"

class CNumericEdit : public QLineEdit {
    Q_OBJECT
  public:
    enum Mode { kModeText = 0, kModeDecimal = 1, kModeWhole = 2 };

    explicit CNumericEdit(QWidget* parent = nullptr);

    // Makes the edit a child of `parent` with id `id` at `rect`. Style bits: WS_VISIBLE, WS_DISABLED,
    // WS_BORDER (a frame), ES_RIGHT / ES_CENTER (alignment), ES_READONLY, ES_PASSWORD. Always TRUE.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    // 0 text (anything goes), 1 decimal number, 2 whole number. In modes 1 and 2 only digits, a "-" at
    // the front and (mode 1) one "." get in, whether typed, pasted or dropped. Text set by code is
    // kept as it is.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetRaiseInputPanel(BOOL raise) { m_raiseInputPanel = raise; }
    void SetListener(IEditListener* listener) { m_listener = listener; }

    // Whether Paste would be offered now: the clipboard holds text and, in modes 1 and 2, replacing
    // the selection with it still gives a number.
    bool CanPaste() const;

    // Copy (1025), Paste (1026) or Cut (1027) on the current selection.
    void OnCommand(int id);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnHeld(const QPoint& pos);

    IEditListener* m_listener = nullptr;
    int m_mode = kModeText;
    BOOL m_raiseInputPanel = TRUE;
    // The selection as it was when the press that may become a hold arrived; the press itself moves
    // the caret and would lose it.
    bool m_pressSelectionKept = false;
    int m_selStart = 0;
    int m_selLength = 0;
};

// The number in `edit` (see ParseNumberText); -999.0 when it is empty.
double ReadNumber(const CNumericEdit& edit);
// The whole number in `edit`, cut toward zero and kept within int range; -999 when it is empty.
int ReadWholeNumber(const CNumericEdit& edit);
// Shows `value`: its shortest text (FormatNumber) when `shortest`, otherwise "%f".
void ShowNumber(CNumericEdit& edit, double value, BOOL shortest);
// Shows `value` in "%d" form.
void ShowWholeNumber(CNumericEdit& edit, int value);
// The text of `edit`.
CString TextOf(const CNumericEdit& edit);
