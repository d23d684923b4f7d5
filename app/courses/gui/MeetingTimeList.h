// The list of a course's meeting times (or an instructor's office hours) and the inline editor of one
// meeting time, with its two time pickers and seven weekday toggles.
#pragma once

#include <QTimeEdit>

#include "controls/ColorLabel.h"
#include "controls/DayToggle.h"
#include "controls/InlineEditor.h"
#include "controls/OwnerDrawList.h"
#include "courses/MeetingTime.h"

// How the user's locale writes times of day (QLocale's short time format and its AM/PM texts).
TimeFormat UserTimeFormat();

// Rows 30 pixels high: the time range at the top left, the days at the bottom left. The owner fills
// and changes Items() directly and then calls Recompute.
class CMeetingTimeList : public COwnerDrawList {
    Q_OBJECT
  public:
    static constexpr short kRowHeight = 30;

    explicit CMeetingTimeList(QWidget* parent = nullptr);

    MeetingTimeItems& Items() { return m_items; }
    const MeetingTimeItems& Items() const { return m_items; }

    // The two texts of row `index` as drawn: the time range and the days. Empty when out of range.
    CString GetRowTimeText(int index) const;
    CString GetRowDaysText(int index) const;

  protected:
    short GetRowHeight() const override { return kRowHeight; }
    short GetRowCount() const override { return static_cast<short>(m_items.size()); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override;

  private:
    MeetingTimeItems m_items;
    TimeFormat m_format;
};

// Edits one MeetingTimeItem: start and end pickers (ids 12, 13) and toggles 14 (Sunday) to 20
// (Saturday). Nothing is checked: an end before the start and no days are accepted. OK hands back a
// MeetingTimeItem* with the record identifier it was given.
class CMeetingTimeEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kStartId = 12;
    static constexpr int kEndId = 13;
    static constexpr int kFirstDayId = 14;

    explicit CMeetingTimeEditor(QWidget* parent = nullptr);

    void SetItem(const MeetingTimeItem& item) { m_item = item; }
    const MeetingTimeItem& GetItem() const { return m_item; }

    QTimeEdit& GetStartPicker() { return m_start; }
    QTimeEdit& GetEndPicker() { return m_end; }
    // Toggle `day`, 0 Sunday to 6 Saturday.
    CDayToggle& GetDayToggle(int day) { return m_days[day]; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override { return 75; }

  private:
    MeetingTimeItem m_item;
    CColorLabel m_startLabel;
    CColorLabel m_endLabel;
    QTimeEdit m_start;
    QTimeEdit m_end;
    CDayToggle m_days[7];
    CColorLabel m_daysLabel;
};
