// The grade-scale dialog: the institution's scale (the stored one, a ready-made one from the grade-scale
// file, or an empty one to build), edited grade by grade, and the averaging settings with the totals
// carried over from earlier studies. OK writes the shown scale and the settings.
#pragma once

#include <filesystem>

#include "controls/BaseDlg.h"
#include "controls/IComboListener.h"
#include "controls/IEditListener.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "grades/InstitutionEdit.h"

class QTabBar;
class CColorLabel;
class CGradeEditor;
class CNotifyButton;
class CNotifyComboBox;
class CNumericEdit;
class CValueList;

class CInstitutionDlg : public CBaseDlg,
                        public IListListener,
                        public IEditorListener,
                        public IComboListener,
                        public IEditListener {
    Q_OBJECT
  public:
    static constexpr int kIdTabs = 10;
    static constexpr int kIdWeightByHours = 34;
    static constexpr int kIdPastHours = 35;
    static constexpr int kIdPastPoints = 36;
    static constexpr int kIdList = 50;
    static constexpr int kIdScale = 51;
    static constexpr int kIdEditor = 52;
    static constexpr int kIdPastAverage = 37;
    static constexpr int kCmdAdd = 1025;
    static constexpr int kCmdEdit = 1026;
    static constexpr int kCmdRemove = 1027;

    // `scaleFile`: where the ready-made scales are read from.
    explicit CInstitutionDlg(QWidget* parent = nullptr,
                             std::filesystem::path scaleFile = GradeScaleFilePath());

    void OnCommand(int id) override;
    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;
    void OnComboSelChange(int selectedIndex, int controlId) override;
    void OnEditSetFocus(int) override {}
    void OnEditKillFocus(int controlId) override;

    // The commands the scale list's context menu offers now, in menu order.
    std::vector<int> ContextCommands() const;
    // Shows page 0 (the scale) or 1 (the averages).
    void ShowPage(int page);
    CValueList* GetList() const { return m_list; }
    CGradeEditor* GetEditor() const { return m_editor; }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;

  private:
    void ShowScale(std::size_t index);
    void StoreShown();
    void UpdateMenuSwitch();
    void UpdatePastAverage();
    BOOL ShownIsEditable() const;

    std::filesystem::path m_scaleFile;
    InstitutionEdit m_edit;
    QTabBar* m_tabs = nullptr;
    CColorLabel* m_scaleLabel = nullptr;
    CNotifyComboBox* m_scaleBox = nullptr;
    CColorLabel* m_heading = nullptr;
    CValueList* m_list = nullptr;
    CGradeEditor* m_editor = nullptr;
    CNotifyButton* m_weightByHours = nullptr;
    CColorLabel* m_hoursLabel = nullptr;
    CNumericEdit* m_hours = nullptr;
    CColorLabel* m_pointsLabel = nullptr;
    CNumericEdit* m_points = nullptr;
    CColorLabel* m_pastLabel = nullptr;
    CColorLabel* m_pastValue = nullptr;
};
