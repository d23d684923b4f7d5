// The course order dialog: the courses of the semester the home screen shows, moved up and down; OK
// stores their positions 0 to n - 1 as one write.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IButtonListener.h"
#include "controls/IListListener.h"

class CColorLabel;
class CNameList;
class CNotifyButton;

class CCourseOrderDlg : public CBaseDlg, public IListListener, public IButtonListener {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdUp = 11;
    static constexpr int kIdDown = 12;

    explicit CCourseOrderDlg(QWidget* parent = nullptr);

    CNameList* GetList() const { return m_list; }

    // 11 moves the selected course up, 12 down; the rest goes to the base.
    void OnCommand(int id) override;

    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int, int) override {}
    void OnContextMenu(int, int, int, int) override {}
    void OnButtonClicked(int controlId) override { OnCommand(controlId); }

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Stores the positions; a failed write is reported and the dialog stays open.
    void OnOK() override;

  private:
    void Move(int delta);

    CColorLabel* m_caption = nullptr;
    CNameList* m_list = nullptr;
    CNotifyButton* m_up = nullptr;
    CNotifyButton* m_down = nullptr;
};
