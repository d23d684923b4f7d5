// The main view's list of coursework: coursework rows with a progress bar, score and due date,
// grouped under course header rows when all courses are shown. The main view fills the rows.
#pragma once

#include <QFont>

#include "grades/MainListRow.h"
#include "controls/OwnerDrawList.h"
#include "controls/Picture.h"

class CCourseworkList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 30;
    // Resource of the program file: the marker drawn beside predicted and what-if scores.
    static constexpr unsigned kMarkerImage = 166;
    // Message shown for a tap on the marker area.
    // Width of the marker area at the right edge of a row.
    static constexpr int kMarkerAreaWidth = 73;

    explicit CCourseworkList(QWidget* parent = nullptr);

    // The row array; after changing it, call Recompute().
    MainListRows& GetRows() { return m_rows; }
    const MainListRows& GetRows() const { return m_rows; }
    // Set by the owner when the rows are grouped under course headers (names are then indented).
    void SetAllCourses(BOOL allCourses) { m_allCourses = allCourses; }
    BOOL GetAllCourses() const { return m_allCourses; }

    // The shade parity of row `index`: coursework rows count from 0 after the latest header above
    // them, so the first row under every header has the same shade.
    int GetShadeIndex(int index) const;

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_rows.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void DrawHeaderRow(QPainter& painter, const CMainListRow& row, const QRect& rect);
    void DrawCourseworkRow(QPainter& painter, int index, bool selected, const QRect& rect);
    void DrawProgressBar(QPainter& painter, WORD completed, const QRect& box);

    MainListRows m_rows;
    BOOL m_allCourses = FALSE;
    QFont m_boldFont;
    QFont m_headerFont;
    CPicture m_marker;
};
