// A label with a background colour of its own (white unless set) that reports tap-and-hold.
#pragma once

#include <QLabel>

#include "CString.h"
#include "Color.h"
#include "controls/ILabelListener.h"
#include "Types.h"

class CColorLabel : public QLabel {
    Q_OBJECT
  public:
    explicit CColorLabel(QWidget* parent = nullptr);

    // Makes the label a child of `parent` with id `id` at `rect`, showing `text` as plain text (no
    // mnemonics), wrapped at word ends. Style bits: WS_VISIBLE, WS_DISABLED, WS_BORDER, SS_CENTER or
    // SS_RIGHT (alignment; left otherwise), SS_CENTERIMAGE (centred vertically). Always TRUE.
    BOOL Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    void SetText(const CString& text);
    CString GetText() const;

    // The background colour (a colour reference; 16777215 is white).
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_color; }
    void SetListener(ILabelListener* listener) { m_listener = listener; }

  private:
    void OnHeld(const QPoint& pos);

    COLORREF m_color = RGB(255, 255, 255);
    ILabelListener* m_listener = nullptr;
};
