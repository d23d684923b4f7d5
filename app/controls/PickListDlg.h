// A modal dialog in which the user picks one named record from a list: a double tap on a row, or a row
// tapped and then OK. Callers treat Cancel and GetSelectedID() == 0xFFFFFFFF alike: nothing was picked.
#pragma once

#include <vector>

#include "controls/BaseDlg.h"
#include "controls/IListListener.h"
#include "controls/NameList.h"

class CPickListDlg : public CBaseDlg, public IListListener {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;

    // Over `parent` (null: over the main window); no help topic of its own. The title is set with
    // CBaseDlg::SetTitle.
    explicit CPickListDlg(QWidget* parent = nullptr);

    // Appends copies of `items` to the list, in the given order; no row is selected.
    void SetItems(const std::vector<NameItem>& items);

    // The RecordID of the selected row, or 0xFFFFFFFF when no row is selected.
    DWORD GetSelectedID() const;

    CNameList& GetList() { return m_list; }

    // A double tap on a row ends the dialog with kIdOk; on empty space it does nothing.
    void OnItemActivate(int index, int listId) override;
    void OnSelChange(int, BOOL, int) override {}
    void OnContextMenu(int, int, int, int) override {}

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;

  private:
    CNameList m_list;
};
