// A list of named records (semesters, buildings, courses, instructors): one row per NameItem, showing
// its text. The owner fills, changes and reorders Items() directly and then calls Recompute.
#pragma once

#include <vector>

#include "CString.h"
#include "controls/OwnerDrawList.h"

struct NameItem {
    // The record's identifier; 0 for an item not stored yet, 0xFFFFFFFF for a new item in an editor.
    DWORD RecordID = 0;
    CString Text;
};

class CNameList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 20;

    explicit CNameList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}

    std::vector<NameItem>& Items() { return m_items; }
    const std::vector<NameItem>& Items() const { return m_items; }

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_items.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    std::vector<NameItem> m_items;
};
