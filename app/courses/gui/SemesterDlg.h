// The semester dialog: the archived semesters, renamed and deleted in place, one new archive per
// dialog (made on save), and the semester the home screen shows chosen. Nothing is written until OK or
// a select whose question is answered Yes, which save as one write.
#pragma once

#include <QMenu>
#include <QPointer>

#include "controls/BaseDlg.h"
#include "controls/IButtonListener.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "courses/SemesterEdit.h"

class CNameEditor;
class CNameList;
class CNotifyButton;

class CSemesterDlg : public CBaseDlg, public IListListener, public IEditorListener, public IButtonListener {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdEditor = 12;
    static constexpr int kIdArchive = 13;
    static constexpr int kIdSelect = 14;
    static constexpr int kCmdRename = 1025;
    static constexpr int kCmdDelete = 1026;

    explicit CSemesterDlg(QWidget* parent = nullptr);

    CNameList* GetList() const { return m_list; }
    CNameEditor* GetEditor() const { return m_editor; }
    QMenu* GetPopupMenu() const { return m_popup; }
    const SemesterEdit& GetEdit() const { return m_edit; }

    // 13 archive, 14 select, 1025 rename, 1026 delete; the rest goes to the base.
    void OnCommand(int id) override;

    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;
    void OnButtonClicked(int controlId) override { OnCommand(controlId); }

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Saves; a failed write is reported and the dialog stays open.
    void OnOK() override;

  private:
    void Archive();
    void Select();
    BOOL Save();
    void Rename(BOOL disableOthers);
    void Refresh();
    // The archive button works once per dialog; select needs a stored semester selected.
    void UpdateButtons();
    int SelectedIndex() const;

    SemesterEdit m_edit;
    CNameList* m_list = nullptr;
    CNameEditor* m_editor = nullptr;
    CNotifyButton* m_archive = nullptr;
    CNotifyButton* m_select = nullptr;
    QPointer<QMenu> m_popup;
};
