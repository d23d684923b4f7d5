// An inline editor for one NameItem: a right-aligned label and a text edit (control id 12).
#pragma once

#include "controls/ColorLabel.h"
#include "controls/InlineEditor.h"
#include "controls/NameList.h"
#include "controls/NumericEdit.h"

class CNameEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kTextId = 12;

    explicit CNameEditor(QWidget* parent = nullptr);

    // As CInlineEditor::Create, with the label's text.
    BOOL Create(QWidget* parent, const QRect& rect, int editorId, const CString& label);

    // The item to edit. OK hands back a NameItem* whose Text is the edit's text (an empty text is
    // accepted) and whose RecordID is as given here.
    void SetItem(const NameItem& item) { m_item = item; }
    const NameItem& GetItem() const { return m_item; }
    const CString& GetLabelText() const { return m_labelText; }

    CNumericEdit& GetTextEdit() { return m_text; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override { return 30; }

  private:
    NameItem m_item;
    CString m_labelText;
    CColorLabel m_label;
    CNumericEdit m_text;
};
