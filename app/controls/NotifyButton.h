// A button that tells a listener when it is clicked. Its style makes it a push button, a check box
// or a radio button; it can also show up to four pictures (up, down, focused, disabled) in place of
// the standard look.
#pragma once

#include <QPixmap>
#include <QPushButton>

#include "CString.h"
#include "controls/IButtonListener.h"
#include "Types.h"

class CNotifyButton : public QPushButton {
    Q_OBJECT
  public:
    enum Kind { kPush, kCheckBox, kRadio };

    explicit CNotifyButton(QWidget* parent = nullptr);

    // Makes the button a child of `parent` with id `id` at `rect`, showing `text`. Style bits:
    // WS_VISIBLE, WS_DISABLED; BS_CHECKBOX / BS_AUTOCHECKBOX make a check box and BS_RADIOBUTTON /
    // BS_AUTORADIOBUTTON a radio button (the automatic kinds change their own state when clicked;
    // automatic radio buttons with the same parent exclude each other); BS_PUSHLIKE draws a check box
    // as a push button that stays down. Always TRUE.
    BOOL Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;
    Kind GetKind() const { return m_kind; }

    void SetListener(IButtonListener* listener) { m_listener = listener; }

    // 1 when checked, else 0.
    int GetCheck() const { return isChecked() ? 1 : 0; }
    void SetCheck(int check) { setChecked(check != 0); }

    // Pictures for the up, down, focused and disabled states; a null picture falls back to `up`.
    void LoadBitmaps(const QPixmap& up, const QPixmap& down = {}, const QPixmap& focused = {},
                     const QPixmap& disabled = {});

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

  private:
    void SetKind(Kind kind, bool automatic, bool pushLike);
    void InitBoxOption(class QStyleOptionButton* option) const;

    IButtonListener* m_listener = nullptr;
    Kind m_kind = kPush;
    bool m_automatic = true;
    bool m_pushLike = false;
    QPixmap m_bitmaps[4];
};
