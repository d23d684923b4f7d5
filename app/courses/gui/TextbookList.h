// The list of a course's textbooks and the inline editor of one textbook.
#pragma once

#include "controls/ColorLabel.h"
#include "controls/InlineEditor.h"
#include "controls/NumericEdit.h"
#include "controls/OwnerDrawList.h"
#include "courses/CourseEdit.h"

// Rows 30 pixels high: the title at the top left, the author at the bottom left, the cost ("$%.2f")
// at the right. The owner fills and changes Items() directly and then calls Recompute.
class CTextbookList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 30;

    explicit CTextbookList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}

    TextbookItems& Items() { return m_items; }
    const TextbookItems& Items() const { return m_items; }

    // The cost text of row `index` as drawn; empty when out of range.
    CString GetCostText(int index) const;

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_items.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    TextbookItems m_items;
};

// Edits one TextbookItem: title (edit 10, at most 25 characters), author (edit 11, at most 50) and cost
// (decimal edit 12; empty reads as 0). OK hands back a TextbookItem* with the record identifier it was
// given.
class CTextbookEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kNameId = 10;
    static constexpr int kAuthorId = 11;
    static constexpr int kCostId = 12;

    explicit CTextbookEditor(QWidget* parent = nullptr) : CInlineEditor(parent) {}

    void SetItem(const TextbookItem& item) { m_item = item; }
    const TextbookItem& GetItem() const { return m_item; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override { return 75; }

  private:
    TextbookItem m_item;
    CColorLabel m_labels[3];
    CNumericEdit m_name;
    CNumericEdit m_author;
    CNumericEdit m_cost;
};
