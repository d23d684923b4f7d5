// An inline editor for one value list row: an optional prompt, the row's label and a number edit.
#pragma once

#include "controls/ColorLabel.h"
#include "controls/InlineEditor.h"
#include "controls/NumericEdit.h"
#include "controls/ValueList.h"

class CValueEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kNumberId = 12;

    explicit CValueEditor(QWidget* parent = nullptr);

    // As CInlineEditor::Create, with a prompt shown centred above the fields (empty: none).
    BOOL Create(QWidget* parent, const QRect& rect, int editorId, const CString& prompt);
    using CInlineEditor::Create;  // no prompt

    // The row to edit; OK hands back a ValueListRow* with the value read from the edit (-1.0 when it
    // is empty) and the other fields as given here.
    void SetItem(const ValueListRow& item) { m_item = item; }
    const ValueListRow& GetItem() const { return m_item; }
    // The number edit's mode (CNumericEdit::Mode); decimal unless set.
    void SetEditMode(int mode);

    CNumericEdit& GetNumberEdit() { return m_number; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override;

  private:
    bool PromptNeedsTwoLines(int width) const;

    ValueListRow m_item;
    CString m_promptText;
    CColorLabel m_prompt;
    CColorLabel m_label;
    CNumericEdit m_number;
    int m_mode = CNumericEdit::kModeDecimal;
};
