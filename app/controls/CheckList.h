// A list of rows with a check box each. The owner fills Rows() and calls Recompute; a tap on a box
// flips it, a tap on the text only selects the row.
#pragma once

#include <vector>

#include "CString.h"
#include "controls/OwnerDrawList.h"

struct CheckListRow {
    DWORD itemId = 0;
    CString text;
    int checked = 0;
};

class CCheckList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 20;

    explicit CCheckList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}

    std::vector<CheckListRow>& Rows() { return m_rows; }
    const std::vector<CheckListRow>& Rows() const { return m_rows; }

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_rows.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Flip(int index);

    std::vector<CheckListRow> m_rows;
};
