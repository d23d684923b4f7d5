// The tab order dialog: which of the home screen's optional tabs are shown, and in which order. The
// rows live only in the dialog; OK stores them as one write.
#pragma once

#include "controls/OrderListDlg.h"

class CCheckList;

class CTabOrderDlg : public COrderListDlg {
    Q_OBJECT
  public:
    static constexpr int kIdExplanation = 10;
    static constexpr int kIdList = 11;
    static constexpr int kIdUp = 12;
    static constexpr int kIdDown = 13;

    explicit CTabOrderDlg(QWidget* parent = nullptr);

    CCheckList* GetList() const { return m_list; }

  protected:
    BOOL OnInitDialog() override;
    COwnerDrawList* CreateList() override;
    int GetRowCount() const override;
    void SwapRows(int a, int b) override;
    BOOL SaveRows() override;

  private:
    CCheckList* m_list = nullptr;
};
