// The multi-line text edit of the notes fields: plain text with line breaks, an optional length
// limit, a focus listener, and Copy, Cut and Paste on tap-and-hold like CNumericEdit's.
#pragma once

#include <QPlainTextEdit>

#include "CString.h"
#include "controls/IEditListener.h"
#include "Types.h"

class CMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CMultiLineEdit(QWidget* parent = nullptr);

    // Makes the edit a child of `parent` with id `id` at `rect`. Style bits: WS_VISIBLE, WS_DISABLED,
    // WS_BORDER (a frame), WS_VSCROLL (a vertical scroll bar when needed), ES_READONLY. Always TRUE.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    // At most `count` characters (0: no limit); longer input is cut at the limit, text set by code too.
    void SetLimitText(int count);
    void SetRaiseInputPanel(BOOL raise) { m_raiseInputPanel = raise; }
    void SetListener(IEditListener* listener) { m_listener = listener; }
    void SetText(const CString& text);

    // Copy (1025), Paste (1026) or Cut (1027) on the current selection.
    void OnCommand(int id);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void EnforceLimit(int position, int added);

    IEditListener* m_listener = nullptr;
    BOOL m_raiseInputPanel = TRUE;
    int m_limit = 0;
};

// The text of `edit`, line breaks as "\n".
CString TextOf(const CMultiLineEdit& edit);
