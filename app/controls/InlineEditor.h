// A hidden panel with OK and Cancel that an owner shows over a list to add or edit one row. Derived
// editors supply the fields, fill them from their item and read them back.
#pragma once

#include <QWidget>

#include "controls/IButtonListener.h"
#include "controls/IEditorListener.h"
#include "controls/NotifyButton.h"
#include "Types.h"

class CInlineEditor : public QWidget, protected IButtonListener {
    Q_OBJECT
  public:
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    explicit CInlineEditor(QWidget* parent = nullptr);

    // Makes the editor a hidden, framed child of `parent` at `rect` with id `editorId`, then its OK
    // and Cancel buttons and its fields. Always TRUE.
    BOOL Create(QWidget* parent, const QRect& rect, int editorId);
    // Where Show puts the editor the first time (default 5, 20); its width leaves x free on both sides.
    void SetPosition(int x, int y);
    void SetListener(IEditorListener* listener) { m_listener = listener; }
    int GetEditorId() const { return m_editorId; }

    // Shows the editor (sized and placed the first time), gives it the focus and begins the edit.
    void Show();

    // What the OK and Cancel buttons do: OK commits, tells OnEditDone and hides; Cancel tells
    // OnEditCancel and hides.
    void OnOK();
    void OnCancel();

    CNotifyButton& GetOkButton() { return m_ok; }
    CNotifyButton& GetCancelButton() { return m_cancel; }

  protected:
    // Reads the fields into the editor's item and returns it (the item stays the editor's).
    virtual void* Commit() = 0;
    // Places the fields in an editor `width` by `height` pixels.
    virtual void LayoutFields(int width, int height) = 0;
    // Creates the fields, once, after the buttons exist.
    virtual void CreateFields() = 0;
    // Fills the fields from the item and puts the focus in the first one.
    virtual void Begin() = 0;
    // Pixels the fields need, above the buttons.
    virtual int ContentHeight() const = 0;

    void OnButtonClicked(int controlId) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    IEditorListener* m_listener = nullptr;
    int m_editorId = 0;
    CNotifyButton m_ok;
    CNotifyButton m_cancel;
    BOOL m_placed = FALSE;
    int m_x = 5;
    int m_y = 20;
};
