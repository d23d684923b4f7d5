// The progress report of one course: its name, grade, how much is done, and one row per coursework type
// with the type's percentage, letter and done count. Read-only.
#pragma once

#include <QFont>

#include "controls/BaseDlg.h"
#include "controls/OwnerDrawList.h"
#include "grades/ProgressReport.h"

class QLabel;

// The rows of a progress report, 30 pixels each: name and done count at the left, the percentage and
// letter at the right.
class CProgressList : public COwnerDrawList {
    Q_OBJECT
  public:
    explicit CProgressList(QWidget* parent = nullptr) : COwnerDrawList(parent) {}
    std::vector<ProgressRow>& Rows() { return m_rows; }

  protected:
    short GetRowHeight() const override { return 30; }
    short GetRowCount() const override { return static_cast<short>(m_rows.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    std::vector<ProgressRow> m_rows;
};

class CProgressReportDlg : public CBaseDlg {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdName = 1000;
    static constexpr int kIdGrade = 1001;
    static constexpr int kIdDone = 1002;

    explicit CProgressReportDlg(QWidget* parent = nullptr);
    void SetCourseID(DWORD courseID) { m_courseID = courseID; }

    // Fills every control from the tables, as on opening.
    void Fill();
    CProgressList* GetList() const { return m_list; }
    QLabel* GetNameLabel() const { return m_name; }
    QLabel* GetGradeLabel() const { return m_grade; }
    QLabel* GetDoneLabel() const { return m_done; }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnWhatIfEnded() override { Fill(); }

  private:
    DWORD m_courseID = 0;
    QLabel* m_name = nullptr;
    QLabel* m_grade = nullptr;
    QLabel* m_done = nullptr;
    CProgressList* m_list = nullptr;
};
