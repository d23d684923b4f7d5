// The base of the dialogs that put a list's rows in order with an up and a down button (the course
// order and the tab order): a caption over the list, the two buttons to the list's right, enabled by
// the selection, each moving the selected row by one. The derived dialog makes the list and its rows,
// swaps rows and stores them; OK stores them and stays open, with a message, when that fails.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IButtonListener.h"
#include "controls/IListListener.h"

class CColorLabel;
class COwnerDrawList;
class CNotifyButton;

class COrderListDlg : public CBaseDlg, public IListListener, public IButtonListener {
    Q_OBJECT
  public:
    // What differs between the dialogs. With h the header height and R = trunc(width × 2/3 − 10): the
    // caption at (5, h + captionTop), captionHeight high; the list from x 5 to R with its top at
    // h + listTop; the up button at (R + buttonGap, h + listTop) and the down button 35 lower, both
    // 25 high and reaching to buttonGap + 5 from the right edge.
    struct Look {
        unsigned captionText = 0;
        DWORD captionStyle = 0;  // besides WS_VISIBLE
        int captionId = 0;
        int upId = 0;
        int downId = 0;
        int captionTop = 0;
        int captionHeight = 0;
        int listTop = 0;
        int buttonGap = 0;
        BOOL repaintMoved = FALSE;  // repaint the two rows when the moved row is selected again
    };

    COrderListDlg(QWidget* parent, const Look& look);

    // The up and down ids move the selected row; the rest goes to the base.
    void OnCommand(int id) override;

    // No selection disables both buttons; otherwise up is enabled unless it is the first row and down
    // unless it is the last.
    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int, int) override {}
    void OnContextMenu(int, int, int, int) override {}
    void OnButtonClicked(int controlId) override { OnCommand(controlId); }

  protected:
    // Makes the list, a bordered child of the dialog without tap-and-hold that reports to it.
    virtual COwnerDrawList* CreateList() = 0;
    virtual int GetRowCount() const = 0;
    // Swaps rows `a` and `b`, both in range.
    virtual void SwapRows(int a, int b) = 0;
    // Stores the rows in their order; FALSE when they could not be stored.
    virtual BOOL SaveRows() = 0;

    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;

  private:
    void Move(int delta);

    Look m_look;
    CColorLabel* m_caption = nullptr;
    COwnerDrawList* m_orderList = nullptr;
    CNotifyButton* m_up = nullptr;
    CNotifyButton* m_down = nullptr;
};
