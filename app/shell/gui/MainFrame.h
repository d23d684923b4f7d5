// The main window: the main view filling the client area above the command bar, which carries the
// menu bar of the current screen mode and the toolbar buttons. Commands go to the view first, then to
// the frame, then to the application object; a command nobody handles is disabled.
#pragma once

#include <QMainWindow>

#include "controls/CmdTarget.h"
#include "Commands.h"
#include "Types.h"

namespace ui {
class CommandBar;
}

class CMainFrame : public QMainWindow, public ui::ICommandTarget {
    Q_OBJECT
  public:
    static constexpr int kIdCommandBar = 0xE800;
    static constexpr int kIdView = 0xE900;
    static constexpr unsigned kIdFrame = 128;       // the frame resource: its title and menu bar
    static constexpr unsigned kIdMenuAll = 128;     // no course chosen
    static constexpr unsigned kIdMenuCourse = 148;  // a course chosen
    static constexpr unsigned kIdToolbar = 128;
    static constexpr int kIdHelp = 32849;
    // Quit (Tools menu): closes the main window, which ends the program.
    static constexpr int kIdAppExit = 57665;
    // The title other processes find the running program by (the installer closes it by this title).
    static constexpr char16_t kTitle[] = u"Termwise";
    // The handheld's portrait screen: the window's size with its command bar.
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    // A frame whose commands fall through to `app` (may be null) after the view and the frame.
    explicit CMainFrame(CCmdTarget* app = nullptr);
    ~CMainFrame() override;

    // Creates the window from frame resource `id`: title, splash, view, command bar and the worker that
    // ends the splash period. The window takes the size and position it had when it last closed (when
    // they are remembered and still on a screen), else the handheld's 240 x 320 (the scale of
    // WindowScale.h enlarges it), never less than its minimum size. FALSE when a part cannot be made
    // (the frame is then not usable).
    BOOL LoadFrame(unsigned id);

    // The bar the view swaps menu bars on; null before LoadFrame.
    ui::CommandBar* GetCommandBar() const { return m_commandBar; }
    // The main view (control id 0xE900); null before LoadFrame.
    QWidget* GetView() const { return m_view; }

    // Replaces the bar's menu bar and buttons: menu bar 148 when a course is chosen in g_appState,
    // 128 when the current course is -1, then the buttons of toolbar 128. FALSE when the menu bar is
    // missing from the resource library.
    BOOL RebuildMenuBar();

    // Puts menu bar `menuId` and the buttons of toolbar 128 of the resource library on `bar`, menus
    // first. FALSE when the menu bar or the toolbar is missing (the bar then keeps what it could load).
    // The one place the program loads its command bars.
    static BOOL LoadCommandBar(ui::CommandBar& bar, unsigned menuId);

    void OnCommand(int id) override;
    void OnUpdateCommand(ui::CmdUI& cmdUI) override;

    // Keeps every menu title and the toolbar's extension button usable: the window is never narrower
    // than they need, nor lower than half the handheld's screen above the command bar.
    void UpdateMinimumSize();

  protected:
    // Makes the main view (CMainView, filled from g_appState and the tables) as a child of `parent`; it
    // routes commands as a CCmdTarget and is given the command bar once that exists.
    virtual QWidget* CreateView(QWidget* parent);

    void focusInEvent(QFocusEvent* event) override;
    // Remembers the window's size and position for the next start.
    void closeEvent(QCloseEvent* event) override;
    // With TERMWISE_REPORT_PAINT set, prints "splash painted" on stdout at the splash's first paint and
    // "painted" at the window's.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int OnCreate();
    CCmdTarget* ViewTarget() const;
    void RestorePlacement();

    CCmdTarget* m_app;
    ui::CommandBar* m_commandBar = nullptr;
    QWidget* m_view = nullptr;
    bool m_painted = false;
    bool m_splashPainted = false;
};
