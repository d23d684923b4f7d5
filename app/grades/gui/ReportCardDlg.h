// The report card: the semester, in-major and cumulative averages and the current semester's courses
// with their grades. A double tap on a course opens its progress report.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IListListener.h"
#include "controls/OwnerDrawList.h"
#include "grades/ReportCard.h"

class QLabel;

// Report card rows, 20 pixels each: the course name at the left, its grade and letter at the right.
class CReportCardList : public COwnerDrawList {
    Q_OBJECT
  public:
    explicit CReportCardList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}
    std::vector<ReportCardRow>& Rows() { return m_rows; }

  protected:
    short GetRowHeight() const override { return 20; }
    short GetRowCount() const override { return static_cast<short>(m_rows.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    std::vector<ReportCardRow> m_rows;
};

class CReportCardDlg : public CBaseDlg, public IListListener {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdGpa = 1000;
    static constexpr int kIdMajor = 1001;
    static constexpr int kIdCumulative = 1002;

    explicit CReportCardDlg(QWidget* parent = nullptr);

    // Fills the three averages and the rows from the tables.
    void Fill();
    void OnSelChange(int, BOOL, int) override {}
    // Opens the row's course's progress report; refills when what-if mode changed meanwhile.
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int, int, int, int) override {}

    CReportCardList* GetList() const { return m_list; }
    QLabel* GetGpaLabel() const { return m_gpa; }
    QLabel* GetMajorLabel() const { return m_major; }
    QLabel* GetCumulativeLabel() const { return m_cumulative; }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;

  private:
    QLabel* m_gpa = nullptr;
    QLabel* m_major = nullptr;
    QLabel* m_cumulative = nullptr;
    QLabel* m_coursesLabel = nullptr;
    CReportCardList* m_list = nullptr;
};
