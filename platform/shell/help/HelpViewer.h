// The help viewer: a window titled "Help" showing an HTML help file at an anchor, started as
// "PegHelp Termwise.htm#topic". A bare file name is looked up in the installation folder. A second start
// hands its topic to the viewer already running (through the window registry), which shows it and comes
// to the front, so there is one help window to close by its title.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QPushButton;
class QTextBrowser;

namespace ui {
class WindowRegistry;
}

namespace help {

// The window title other processes find the viewer by.
inline constexpr char kTitle[] = "Help";
// wParam of the kWmCopyData message that carries a topic ("<absolute file>#<anchor>") to a running viewer.
inline constexpr std::uint64_t kOpenTopicData = 0x504C4548;  // "HELP"
// What a viewer answers when it took the topic.
inline constexpr std::int64_t kTopicTaken = 1;

struct HelpTarget {
    QString file;    // absolute path
    QString anchor;  // empty for the top of the file
    bool operator==(const HelpTarget&) const = default;
};

// Splits "<file>#<anchor>" at the first "#" after the last "/" and makes the file absolute: an absolute
// path stays, a relative one is taken in device::InstallFolder(), or beside the viewer program when it
// is not there (a build tree). An empty file part means "Termwise.htm".
HelpTarget ResolveTarget(const QString& argument);

// Hands the topic to a viewer that runs already (in any process of this user) and waits for it to take
// it. True when one did; false when there is none or it did not answer in time.
bool ForwardToRunningViewer(const QString& argument, int timeoutMs = 2000);

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    // Registers the window with `registry` (when not null) under its title, so other processes can
    // close it and forward topics to it. The registry must outlive the viewer. The window carries the
    // program's icon, a Back and a Close button (Escape and Ctrl+W close it as well), and opens at
    // 480 x 640, or smaller where its screen leaves less room beside the program's window.
    explicit HelpViewer(ui::WindowRegistry* registry, QWidget* parent = nullptr);

    // The viewer's size on a screen whose available area is `available`: 480 x 640 at most, no wider
    // than leaves the program's 240-wide window and margins beside it, no higher than the area.
    static QSize FittingSize(const QSize& available);

    // Shows the file of the argument ("Termwise.htm#CourseDlg") scrolled to its anchor. False when the
    // file cannot be read; the viewer then says so in its page.
    bool Open(const QString& argument);
    bool OpenTarget(const HelpTarget& target);

    QTextBrowser* Browser() const { return m_browser; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* CloseButton() const { return m_close; }

  private:
    void CreateControls();
    std::int64_t OnMessage(std::uint32_t message, std::uint64_t wParam, const QByteArray& data);

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace help
