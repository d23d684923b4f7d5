// The grade prediction dialog: for each coursework type of each course of the current semester, the
// percentage its coursework is expected to earn. OK replaces the what-if overlay's type predictions.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IComboListener.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "grades/GradePrediction.h"

class QLabel;
class CNotifyComboBox;
class CValueEditor;
class CValueList;

class CGradePredictionDlg : public CBaseDlg,
                            public IListListener,
                            public IEditorListener,
                            public IComboListener {
    Q_OBJECT
  public:
    static constexpr int kIdCourses = 10;
    static constexpr int kIdList = 11;
    static constexpr int kIdEditor = 12;
    static constexpr int kCmdSet = 1025;
    static constexpr int kCmdClear = 1026;

    explicit CGradePredictionDlg(QWidget* parent = nullptr);

    void OnCommand(int id) override;
    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;
    void OnComboSelChange(int selectedIndex, int controlId) override;

    // The commands the list's context menu offers now, in menu order.
    std::vector<int> ContextCommands() const;
    CValueList* GetList() const { return m_list; }
    CValueEditor* GetEditor() const { return m_editor; }
    CNotifyComboBox* GetCourses() const { return m_courses; }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;

  private:
    void ShowCourse(int index);
    void StoreShown();

    std::vector<PredictionCourse> m_data;
    int m_shown = -1;
    QLabel* m_coursesLabel = nullptr;
    CNotifyComboBox* m_courses = nullptr;
    CValueList* m_list = nullptr;
    CValueEditor* m_editor = nullptr;
};
