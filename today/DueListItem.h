// The Today item that lists coursework falling due (DueList.h), under a date heading per due day.
#pragma once

#include <vector>

#include "DueList.h"
#include "TodayItemWnd.h"

class CDueListItem : public CTodayItemWnd {
  public:
    static constexpr int kRowHeight = 15;
    static constexpr DWORD kMinHeight = 20;
    static constexpr unsigned kNoRowsString = 65163;
    static constexpr unsigned kJanuaryString = 65069;  // to 65080 for December

    using CTodayItemWnd::CTodayItemWnd;

    // The rows listed at the last refresh.
    const std::vector<today::DueRow>& Rows() const { return m_rows; }

  protected:
    // Collects the rows anew and compares them with the cached ones, row by row in order: changed rows
    // replace the cache and set the height to 15 per row. Answers TRUE when they changed, and when the
    // height is below 20 (then raised to 20).
    BOOL QueryRefresh(today::TodayListItem* item) override;
    void PaintContents(QPainter& painter) override;

  private:
    // "December 16:", the heading of a due day.
    CString DateHeading(double due) const;

    std::vector<today::DueRow> m_rows;
};
