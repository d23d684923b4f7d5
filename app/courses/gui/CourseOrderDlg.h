// The course order dialog: the courses of the semester the home screen shows, moved up and down; OK
// stores their positions 0 to n - 1 as one write.
#pragma once

#include "controls/OrderListDlg.h"

class CNameList;

class CCourseOrderDlg : public COrderListDlg {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdUp = 11;
    static constexpr int kIdDown = 12;

    explicit CCourseOrderDlg(QWidget* parent = nullptr);

    CNameList* GetList() const { return m_list; }

  protected:
    BOOL OnInitDialog() override;
    COwnerDrawList* CreateList() override;
    int GetRowCount() const override;
    void SwapRows(int a, int b) override;
    BOOL SaveRows() override;

  private:
    CNameList* m_list = nullptr;
};
