// A push-on, push-off toggle (a weekday of a meeting time). A tap flips it; owners read the state when
// they need it, nobody is told.
#pragma once

#include <QWidget>

#include "CString.h"
#include "Types.h"

class CDayToggle : public QWidget {
    Q_OBJECT
  public:
    explicit CDayToggle(QWidget* parent = nullptr);

    // Makes the toggle a child of `parent` with id `id` at `rect`, showing `text`. Style bits:
    // WS_VISIBLE, WS_DISABLED, WS_BORDER (a black frame). Always TRUE.
    BOOL Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    void SetText(const CString& text);
    CString GetText() const { return m_text; }

    // 0 off, 1 on (any nonzero value is on). Repaints only when the state changes.
    void SetPressed(int pressed);
    int GetPressed() const { return m_pressed; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CString m_text;
    int m_pressed = 0;
    bool m_border = false;
};
