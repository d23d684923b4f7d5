// The building dialog: every building, added, renamed and removed through the list's context menu and
// an inline name editor. Nothing is written until OK, which saves as one write.
#pragma once

#include <QMenu>
#include <QPointer>

#include "controls/BaseDlg.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "courses/BuildingEdit.h"

class CNameEditor;
class CNameList;

class CBuildingDlg : public CBaseDlg, public IListListener, public IEditorListener {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdEditor = 12;
    static constexpr int kCmdAdd = 1025;
    static constexpr int kCmdRename = 1026;
    static constexpr int kCmdRemove = 1027;

    explicit CBuildingDlg(QWidget* parent = nullptr);

    CNameList* GetList() const { return m_list; }
    CNameEditor* GetEditor() const { return m_editor; }
    QMenu* GetPopupMenu() const { return m_popup; }

    // 1025 add, 1026 rename the selected building, 1027 remove it; the rest goes to the base.
    void OnCommand(int id) override;

    void OnSelChange(int, BOOL, int) override {}
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Saves; a failed write is reported and the dialog stays open.
    void OnOK() override;

  private:
    void Edit(DWORD recordID, const CString& text);
    void Refresh();

    BuildingEdit m_edit;
    CNameList* m_list = nullptr;
    CNameEditor* m_editor = nullptr;
    QPointer<QMenu> m_popup;
};
