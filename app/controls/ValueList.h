// A list of rows that each show a text at the left and a number (or a placeholder) at the right.
// The owner fills Rows() and calls Recompute.
#pragma once

#include <vector>

#include "CString.h"
#include "controls/OwnerDrawList.h"

struct ValueListRow {
    double value = -1.0;  // -1.0: none
    CString text;
    DWORD data = 0;  // the owner's
};

class CValueList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 20;

    explicit CValueList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}

    std::vector<ValueListRow>& Rows() { return m_rows; }
    const std::vector<ValueListRow>& Rows() const { return m_rows; }

    // A printf-style format with one floating-point placeholder ("%.1f%%") for the values; empty (the
    // default) shows each value's shortest text.
    void SetValueFormat(const CString& format) { m_format = format; }
    // Shown for rows whose value is -1.0.
    void SetPlaceholder(const CString& placeholder) { m_placeholder = placeholder; }

    // The text shown at the right of row `index`; empty when out of range.
    CString GetValueText(int index) const;

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_rows.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    std::vector<ValueListRow> m_rows;
    CString m_format;
    CString m_placeholder;
};
