/*
 * Plays the Today host for the tests: it loads the item library, sends the refresh query and
 * records what the item's window draws. SetUp leaves a host widget and no item key; LoadItem must
 * then succeed before Query or Painted can be used, since both need the window. Painted renders
 * the window onto a device that draws nothing and only notes texts and pictures, then sorts the
 * texts into rows by position. TearDown removes the host, and the item window with it, before the
 * library whose code that window runs.
 */
#include "TodayFixture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <cmath>
#include <map>

#include "Color.h"
#include "DateTime.h"
#include "DeviceRoot.h"
#include "Registry.h"
#include "WindowProc.h"

namespace termwise_testing {

namespace {

constexpr const char16_t* kItemKey = u"Software\\Microsoft\\Today\\Items\\Termwise";
constexpr int kRowHeight = 15;

// The host's side of the item interface: a text colour and a watermark.
std::intptr_t HostProc(QWidget*, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == today::kTodayMGetColor) return wParam == today::kTodayColorText ? RGB(0, 0, 128) : 0;
    if (message == today::kTodayMDrawWatermark) {
        auto* info = reinterpret_cast<today::TodayDrawWatermarkInfo*>(lParam);
        // The counter and the window are static because a window procedure is a plain function and
        // has no fixture object to write to.
        ++TodayTest::s_watermarks;
        TodayTest::s_watermarkWindow = info->window;
        info->painter->fillRect(info->rect, Qt::white);
        return 1;
    }
    return 0;
}

struct DrawnText {
    QPointF at;
    QString text;
    bool bold;
};

// A paint device that keeps the texts drawn on it.
class TextEngine : public QPaintEngine {
  public:
    // By claiming all features the engine gets texts and pictures as they were drawn; QPainter
    // could otherwise emulate what is missing and pass on something else.
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override {
        pictures.push_back(target.toRect());
    }
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // Only Bold and heavier count as bold, so a demi-bold font is recorded as not bold.
        texts.push_back({at, item.text(), item.font().weight() >= QFont::Bold});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<DrawnText> texts;
    std::vector<QRect> pictures;
};

// Gives the engine a size and a fixed resolution. Each device starts with empty lists, so what it
// holds comes from the rendering done on it.
class TextDevice : public QPaintDevice {
  public:
    explicit TextDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DrawnText>& Texts() const { return m_engine.texts; }
    const std::vector<QRect>& Pictures() const { return m_engine.pictures; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // Qt expects this ratio multiplied by its fixed scale, so the scale itself stands
                // for a ratio of 1.
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 1;
        }
    }

  private:
    QSize m_size;
    // Mutable because paintEngine() is const but has to hand out an engine that can be changed.
    mutable TextEngine m_engine;
};

}  // namespace

int TodayTest::s_watermarks = 0;
QWidget* TodayTest::s_watermarkWindow = nullptr;

void TodayTest::SetUp() {
    // The base set-up comes first because the installation folder is used below.
    CreatedVolumeTest::SetUp();
    // Tests of one process share the registry; each starts without the item key.
    registry::DeleteKey(registry::Hive::kLocalMachine, kItemKey);
    std::filesystem::copy_file(BuiltFile("libTermwiseRes.so"), m_installFolder / "libTermwiseRes.so",
                               std::filesystem::copy_options::overwrite_existing);
    s_watermarks = 0;
    s_watermarkWindow = nullptr;
    m_host = std::make_unique<QWidget>();
    m_host->resize(240, 320);
    ui::SetWindowProc(m_host.get(), &HostProc);
    m_item.enabled = TRUE;
    m_item.options = TRUE;
}

void TodayTest::TearDown() {
    m_host.reset();  // the item window goes with it, before its library
    module::Free(m_library);
    CreatedVolumeTest::TearDown();
}

// A negative number leaves its value out, but the key is created in any case: WriteSettings(-1,
// -1) gives an empty key, which is not the same as no key. Deleting the key first removes what an
// earlier call in the same test stored.
void TodayTest::WriteSettings(long long showPastDue, long long daysToShow) {
    registry::DeleteKey(registry::Hive::kLocalMachine, kItemKey);
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kItemKey, &key));
    if (showPastDue >= 0) {
        ASSERT_TRUE(registry::WriteNumber(key, u"ShowPastDue", static_cast<std::uint32_t>(showPastDue)));
    }
    if (daysToShow >= 0) {
        ASSERT_TRUE(registry::WriteNumber(key, u"DaysToShow", static_cast<std::uint32_t>(daysToShow)));
    }
}

// The returned id is what AddCoursework takes as courseID.
DWORD TodayTest::AddCourse(const char16_t* name) {
    return AddTo<CCourseTable>([&](CCourseTable& t) { t.SetCourseName(name); });
}

DWORD TodayTest::AddCoursework(DWORD courseID, const char16_t* name, double daysFromToday, WORD completed) {
    return AddTo<CCourseworkTable>([&](CCourseworkTable& t) {
        t.SetCourseID(courseID);
        t.SetCourseworkName(name);
        t.SetDueDate(Today() + daysFromToday);
        t.SetCompleted(completed);
    });
}

// Today's date without the time of day, so adding 0.25 means 06:00. The clock is read anew at each
// call.
double TodayTest::Today() {
    return datetime::DatePart(datetime::Now());
}

// Stops at the first step that fails and keeps what was loaded until then. A refused window also
// returns false, but with the library and both exports in place, so a test can still call them.
// TearDown frees the library.
bool TodayTest::LoadItem() {
    m_library = module::Load(std::string(TERMWISE_TODAY_LIBRARY));
    if (!m_library) return false;
    m_initialize = reinterpret_cast<today::InitializeCustomItemFn>(
        module::Symbol(m_library, today::kInitializeCustomItemExport));
    m_dlgProc = reinterpret_cast<today::CustomItemOptionsDlgProcFn>(
        module::Symbol(m_library, today::kOptionsDlgProcExport));
    if (!m_initialize || !m_dlgProc) return false;
    m_window = m_initialize(&m_item, m_host.get());
    m_item.window = m_window;
    if (m_window) m_window->resize(240, 20);
    return m_window != nullptr;
}

std::intptr_t TodayTest::Query() {
    std::intptr_t flag = ui::SendWindowMessage(m_window, today::kWmQueryRefreshCache,
                                               reinterpret_cast<std::uintptr_t>(&m_item), 0);
    // Does the host's part by giving the window the height that the item has just reported, so
    // that the next rendering has room for the rows.
    m_window->resize(240, static_cast<int>(m_item.height));
    return flag;
}

// Returns one "heading | text" line per row, from top to bottom. Texts can arrive in any order,
// because the map sorts them by row; a second text in the same column of a row replaces the first.
std::vector<std::string> TodayTest::Painted() {
    TextDevice device(m_window->size());
    m_window->render(&device);
    std::map<int, std::pair<std::string, std::string>> rows;
    for (const DrawnText& t : device.Texts()) {
        // Rows are 15 pixels high, so a text drawn at y 12 belongs to row 0 and one at y 27 to row
        // 1.
        const int row = static_cast<int>(std::floor(t.at.y())) / kRowHeight;
        // x 78 divides the columns: what starts to its left is the heading, the rest is the
        // coursework text. Only headings are marked when they are not bold.
        if (t.at.x() < 78) {
            rows[row].first = t.text.toStdString() + (t.bold ? "" : " (not bold)");
        } else {
            rows[row].second = t.text.toStdString();
        }
    }
    std::vector<std::string> lines;
    for (const auto& [row, parts] : rows) lines.push_back(parts.first + " | " + parts.second);
    return lines;
}

// Renders the window once more on a device of its own, so the pictures are those of a single
// paint.
std::vector<QRect> TodayTest::PaintedPictures() {
    TextDevice device(m_window->size());
    m_window->render(&device);
    return device.Pictures();
}

// Builds the expected heading without the item's own code, for example "May 4:". The offset may be
// negative, and a month counts from 1, so it is lowered by one for the table.
std::string TodayTest::Heading(double daysFromToday) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    datetime::DateParts parts;
    datetime::ToParts(Today() + daysFromToday, &parts);
    return std::string(kMonths[parts.month - 1]) + " " + std::to_string(parts.day) + ":";
}

}  // namespace termwise_testing
