// The tab order dialog: which of the home screen's optional tabs are shown, and in which order. The
// rows live only in the dialog; OK stores them as one write.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IButtonListener.h"
#include "controls/IListListener.h"

class CCheckList;
class CColorLabel;
class CNotifyButton;

class CTabOrderDlg : public CBaseDlg, public IListListener, public IButtonListener {
    Q_OBJECT
  public:
    static constexpr int kIdExplanation = 10;
    static constexpr int kIdList = 11;
    static constexpr int kIdUp = 12;
    static constexpr int kIdDown = 13;

    explicit CTabOrderDlg(QWidget* parent = nullptr);

    CCheckList* GetList() const { return m_list; }

    // 12 moves the selected row up, 13 down; the rest goes to the base.
    void OnCommand(int id) override;

    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int, int) override {}
    void OnContextMenu(int, int, int, int) override {}
    void OnButtonClicked(int controlId) override { OnCommand(controlId); }

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Stores the rows; a failed write is reported and the dialog stays open.
    void OnOK() override;

  private:
    void Move(int delta);

    CColorLabel* m_explanation = nullptr;
    CCheckList* m_list = nullptr;
    CNotifyButton* m_up = nullptr;
    CNotifyButton* m_down = nullptr;
};
