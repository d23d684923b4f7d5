// The grading policy of one course: its coursework types (name, weight, drops) and their order, the
// minimum percentage of each grade, and the weighting, on three pages. Everything stays in the dialog
// until OK saves it as one write; the caller recomputes the course grade afterwards.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/ColorLabel.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "controls/InlineEditor.h"
#include "controls/ListPopup.h"
#include "controls/NumericEdit.h"
#include "controls/OwnerDrawList.h"
#include "grades/GradingPolicyEdit.h"

class CNotifyButton;
class CValueEditor;
class CValueList;
class QMenu;
class QTabBar;

// Rows 30 pixels high: the type's name at the bottom left, its drops at the top right and its weight
// at the bottom right.
class CCwTypeList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 30;

    explicit CCwTypeList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}

    std::vector<CwTypeItem>& Items() { return m_items; }
    const std::vector<CwTypeItem>& Items() const { return m_items; }
    // The drops and weight texts of row `index` as drawn; empty when out of range.
    CString GetDropsText(int index) const;
    CString GetWeightText(int index) const;

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_items.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    std::vector<CwTypeItem> m_items;
};

// Edits one CwTypeItem: name (edit 10, at most 25 characters), drops (whole-number edit 11) and weight
// (decimal edit 12). OK refuses drops that are empty, negative or too large with a message and keeps
// the editor open; an empty weight is 0. OK hands back a CwTypeItem* with the identifier it was given.
class CCwTypeEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kNameId = 10;
    static constexpr int kDropsId = 11;
    static constexpr int kWeightId = 12;

    explicit CCwTypeEditor(QWidget* parent = nullptr) : CInlineEditor(parent) {}

    void SetItem(const CwTypeItem& item) { m_item = item; }
    const CwTypeItem& GetItem() const { return m_item; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override { return 75; }
    void OnButtonClicked(int controlId) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Shows the refusal and keeps the editor open when the fields cannot be taken.
    bool FieldsAccepted();

    CwTypeItem m_item;
    CColorLabel m_labels[3];
    CNumericEdit m_name;
    CNumericEdit m_drops;
    CNumericEdit m_weight;
};

class CGradingDlg : public CBaseDlg, public IListListener, public IEditorListener {
    Q_OBJECT
  public:
    static constexpr int kIdTabs = 80;
    static constexpr int kIdTypeList = 11;
    static constexpr int kIdTypeEditor = 12;
    static constexpr int kIdCutoffList = 20;
    static constexpr int kIdCutoffEditor = 22;
    static constexpr int kIdByPoints = 35;
    static constexpr int kIdByType = 36;
    static constexpr int kIdByCoursework = 37;
    static constexpr int kCmdNewType = 1034;
    static constexpr int kCmdEditType = 1035;
    static constexpr int kCmdRemoveType = 1036;
    static constexpr int kCmdTypeUp = 1037;
    static constexpr int kCmdTypeDown = 1038;
    static constexpr int kCmdEditCutoff = 1039;

    explicit CGradingDlg(QWidget* parent = nullptr);

    void SetCourseID(DWORD courseID) { m_courseID = courseID; }
    // Start with the type editor open on a new type (the coursework dialog's way).
    void SetNewType(BOOL on) { m_newType = on; }

    void OnCommand(int id) override;

    // IListListener, IEditorListener.
    void OnSelChange(int index, BOOL byUser, int listId) override {}
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;

    CCwTypeList* GetTypeList() const { return m_types; }
    CValueList* GetCutoffList() const { return m_cutoffs; }
    CCwTypeEditor* GetTypeEditor() const { return m_typeEditor; }
    CValueEditor* GetCutoffEditor() const { return m_cutoffEditor; }
    int GetPage() const { return m_page; }
    QMenu* GetPopupMenu() const { return m_popup.Get(); }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;

  private:
    void ShowPage(int page);
    void LoadControls();
    void StartTypeEdit(bool adding);
    void StartCutoffEdit();

    DWORD m_courseID = 0;
    BOOL m_newType = FALSE;
    GradingPolicyEdit m_edit;
    int m_page = 0;
    QTabBar* m_tabs = nullptr;
    QWidget* m_pages[3] = {};
    CColorLabel* m_headings[3] = {};  // types, cut-offs, weighting question
    CCwTypeList* m_types = nullptr;
    CValueList* m_cutoffs = nullptr;
    CNotifyButton* m_weighting[3] = {};  // buttons 35, 36, 37: weighting 0, 1, 2
    CCwTypeEditor* m_typeEditor = nullptr;
    CValueEditor* m_cutoffEditor = nullptr;
    CListPopup m_popup;
};
