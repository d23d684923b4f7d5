// Test support for the Today item: a created database, the resource library in the installation folder,
// the plug-in loaded from the built library as the Today host loads it, and a stand-in host window that
// answers the item's colour and watermark requests.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "TodayItem.h"
#include "VolumeTest.h"

namespace termwise_testing {

class TodayTest : public CreatedVolumeTest, public WithQtApp {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The item key with both values, or with only the values given (-1 leaves one out).
    static void WriteSettings(long long showPastDue, long long daysToShow);
    // A course of that name; its record identifier.
    static DWORD AddCourse(const char16_t* name);
    // Coursework of the course, due `daysFromToday` days from today 00:00 (fractions are the time).
    static DWORD AddCoursework(DWORD courseID, const char16_t* name, double daysFromToday,
                               WORD completed = 0);
    static double Today();

    // Loads the plug-in and asks it for its window; false when either fails.
    bool LoadItem();
    // One refresh query as the host sends it; the refresh flag.
    std::intptr_t Query();
    // What the item window draws, one line per row: "December 16: | Essay - Math" (the heading part
    // empty when the row has none); a heading that is not bold is marked with "(not bold)".
    std::vector<std::string> Painted();
    // Where the item window draws pictures.
    std::vector<QRect> PaintedPictures();
    // "December 16:" for a day counted from today.
    static std::string Heading(double daysFromToday);

    module::Handle m_library = nullptr;
    today::InitializeCustomItemFn m_initialize = nullptr;
    today::CustomItemOptionsDlgProcFn m_dlgProc = nullptr;
    today::TodayListItem m_item;
    std::unique_ptr<QWidget> m_host;
    QWidget* m_window = nullptr;

  public:
    // How often the item asked for the watermark, and for which window.
    static int s_watermarks;
    static QWidget* s_watermarkWindow;
};

}  // namespace termwise_testing
