/*
 * Draws the rows of a meeting-time list and edits one meeting time in place. The list builds its
 * row texts from its items whenever they are asked for, with a time format read once at
 * construction. The editor works on its own item: Begin spreads it over the pickers and toggles,
 * and Commit gathers them back into it and returns its address. Items hold times as doubles and
 * pickers hold QTime, so both directions pass through the two conversion helpers.
 */
#include "courses/gui/MeetingTimeList.h"

#include <QLocale>
#include <QPainter>

#include "ControlId.h"
#include "DateTime.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "common/ProgramResources.h"

namespace {

constexpr const char16_t* kDayCaptions[] = {u"Su", u"M", u"Tu", u"W", u"Th", u"F", u"Sa"};

// The picker gets whole hours, minutes and seconds; anything finer in the double is lost here.
QTime QTimeOf(double time) {
    datetime::DateParts parts;
    datetime::ToParts(datetime::TimePart(time), &parts);
    return QTime(parts.hour, parts.minute, parts.second);
}

double TimeOf(const QTime& time) {
    double value = 0.0;
    datetime::TimeFromParts(time.hour(), time.minute(), time.second(), &value);
    return value;
}

}  // namespace

// Reads the default locale at the moment of the call. A list keeps the result, so a later change
// of the default locale does not reach it.
TimeFormat UserTimeFormat() {
    const QLocale locale;
    TimeFormat format;
    format.pattern = ui::FromQString(locale.timeFormat(QLocale::ShortFormat));
    format.am = ui::FromQString(locale.amText());
    format.pm = ui::FromQString(locale.pmText());
    return format;
}

// ---- List ----

CMeetingTimeList::CMeetingTimeList(QWidget* parent) : COwnerDrawList(parent), m_format(UserTimeFormat()) {}

CString CMeetingTimeList::GetRowTimeText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
    return FormatTimeRange(m_items[static_cast<std::size_t>(index)], m_format);
}

CString CMeetingTimeList::GetRowDaysText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
    return FormatDays(m_items[static_cast<std::size_t>(index)].Days);
}

void CMeetingTimeList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    painter.save();
    FillRow(painter, index, selected, rect);
    // The inset leaves 26 of the 30 pixels of a row for the two lines, one pushed to the top and
    // one to the bottom.
    const QRect inset = rect.adjusted(2, 2, 0, -2);
    const int flags = Qt::TextSingleLine | Qt::AlignLeft;
    painter.drawText(inset, flags | Qt::AlignTop, ui::ToQString(GetRowTimeText(index)));
    painter.drawText(inset, flags | Qt::AlignBottom, ui::ToQString(GetRowDaysText(index)));
    painter.restore();
}

// ---- Editor ----

CMeetingTimeEditor::CMeetingTimeEditor(QWidget* parent) : CInlineEditor(parent) {}

void CMeetingTimeEditor::CreateFields() {
    m_startLabel.Create(LoadResString(kIdsStartLabel), WS_VISIBLE | SS_RIGHT, QRect(), this, 10);
    m_endLabel.Create(LoadResString(kIdsEndLabel), WS_VISIBLE | SS_RIGHT, QRect(), this, 11);
    const QString timeFormat = QLocale().timeFormat(QLocale::ShortFormat);
    // The pickers are members, destroyed before the QWidget base, so the Qt parent never deletes
    // them. setParent hides a widget, hence the show call.
    for (QTimeEdit* picker : {&m_start, &m_end}) {
        picker->setParent(this);
        picker->setDisplayFormat(timeFormat);
        picker->show();
    }
    ui::SetControlId(&m_start, kStartId, "startTime");
    ui::SetControlId(&m_end, kEndId, "endTime");
    for (int day = 0; day < 7; ++day)
        m_days[day].Create(kDayCaptions[day], WS_VISIBLE, QRect(), this, kFirstDayId + day);
    m_daysLabel.Create(LoadResString(kIdsDaysLabel), WS_VISIBLE | SS_RIGHT, QRect(), this, 21);
}

void CMeetingTimeEditor::LayoutFields(int width, int) {
    const int half = width / 2;
    m_startLabel.setGeometry(0, 5, half, 20);
    m_endLabel.setGeometry(0, 30, half, 20);
    m_start.setGeometry(half, 5, width - half - 5, 20);
    m_end.setGeometry(half, 30, width - half - 5, 20);
    m_daysLabel.setGeometry(5, 55, 35, 20);
    // The toggles ignore the width: they start at 40 and the last one ends at 40 + 20 * 6 + 20 =
    // 180.
    for (int day = 0; day < 7; ++day) m_days[day].setGeometry(40 + 20 * day, 55, 20, 20);
}

void CMeetingTimeEditor::Begin() {
    m_start.setTime(QTimeOf(m_item.Start));
    m_end.setTime(QTimeOf(m_item.End));
    for (int day = 0; day < 7; ++day) m_days[day].SetPressed((m_item.Days >> day) & 1);
    m_start.setFocus();
}

void* CMeetingTimeEditor::Commit() {
    m_item.Start = TimeOf(m_start.time());
    m_item.End = TimeOf(m_end.time());
    WORD days = 0;
    // Rebuilt from zero: Monday and Wednesday pressed give 2 | 8 = 10.
    for (int day = 0; day < 7; ++day) days |= static_cast<WORD>((m_days[day].GetPressed() ? 1 : 0) << day);
    m_item.Days = days;
    // Points into the editor, so a receiver has to copy the item before the next SetItem or Commit
    // overwrites it.
    return &m_item;
}
