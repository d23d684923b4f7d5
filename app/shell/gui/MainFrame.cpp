#include "shell/gui/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/AppState.h"
#include "CommandBar.h"
#include "ControlId.h"
#include "StartupPreload.h"
#include "HelpLauncher.h"
#include "shell/gui/MainView.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "common/ProgramResources.h"
#include "shell/gui/SplashWnd.h"
#include "shell/WindowPlacement.h"
#include "TermwiseData.h"

namespace {

constexpr DWORD kNoCourse = 0xFFFFFFFF;
constexpr int kMenuBarSlack = 5;

}  // namespace

CMainFrame::CMainFrame(CCmdTarget* app) : m_app(app) {
    setObjectName(QStringLiteral("CMainFrame"));
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::LoadFrame(unsigned id) {
    setWindowTitle(QString::fromUtf16(kTitle));
    if (std::getenv("TERMWISE_REPORT_PAINT")) qApp->installEventFilter(this);
    resize(kWidth, kHeight);
    if (OnCreate() != 0) return FALSE;
    RestorePlacement();
    return TRUE;
}

void CMainFrame::RestorePlacement() {
    const std::optional<WindowPlacement> placement = LoadWindowPlacement();
    if (!placement) return;
    const QRect rect(placement->left, placement->top, placement->width, placement->height);
    // A window that would open off every screen (a screen was unplugged) keeps the first start's place.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(rect);
        if (seen.width() >= 40 && seen.height() >= 40) {
            resize(rect.size());
            move(rect.topLeft());
            return;
        }
    }
    resize(rect.size());
}

void CMainFrame::UpdateMinimumSize() {
    if (!m_commandBar) return;
    QMenuBar* menus = m_commandBar->GetMenuBar();
    // The menu titles, and beside them one toolbar button, behind which the rest of the buttons go.
    const int buttons = m_commandBar->findChild<QToolBar*>()->minimumSizeHint().width();
    const int width = menus->minimumWidth() + buttons;
    const int height = kHeight / 2 + m_commandBar->sizeHint().height();
    setMinimumSize(width, height);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Nothing to tell the user when it cannot be remembered: the next start opens at the first size.
    SaveWindowPlacement({pos().x(), pos().y(), width(), height()});
}

int CMainFrame::OnCreate() {
    CSplashWnd::ShowSplashScreen(this);
    // The view and the command bar are the first to measure text.
    ui::WaitForFontConfiguration();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    m_view = CreateView(client);
    if (!m_view) return -1;
    ui::SetControlId(m_view, kIdView, "view");
    layout->addWidget(m_view, 1);

    m_commandBar = new ui::CommandBar(this, client);
    ui::SetControlId(m_commandBar, kIdCommandBar, "commandBar");
    // The bar must not hold the window wider than the handheld's screen; what does not fit goes behind
    // the toolbar's extension button.
    m_commandBar->setMinimumWidth(1);
    layout->addWidget(m_commandBar, 0);
    // The view loads the menu bar of the current course, and swaps menu bars from now on as the course
    // selection changes (loading it here as well would build the menus twice at every start).
    auto* view = qobject_cast<CMainView*>(m_view);
    if (view ? !view->AttachCommandBar(m_commandBar) : !RebuildMenuBar()) return -1;

    // Ends the splash period; nothing waits for the thread, and a thread that cannot start leaves the
    // flag set, which only matters during frame creation.
    try {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(CSplashWnd::kEnabledMs));
            CSplashWnd::EnableSplashScreen(FALSE);
        }).detach();
    } catch (const std::system_error&) {
    }
    return 0;
}

QWidget* CMainFrame::CreateView(QWidget* parent) {
    auto* view = new CMainView(parent);
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    view->setFocusPolicy(Qt::StrongFocus);
    view->Create(nullptr);
    return view;
}

BOOL CMainFrame::RebuildMenuBar() {
    if (!m_commandBar) return FALSE;
    const unsigned menuId = g_appState->GetCurrentCourseID() == kNoCourse ? kIdMenuAll : kIdMenuCourse;
    return LoadCommandBar(*m_commandBar, menuId);
}

BOOL CMainFrame::LoadCommandBar(ui::CommandBar& bar, unsigned menuId) {
    const ui::ResourceLibrary& resources = ui::ResourceLibrary::Of(ResourceLibraryHandle());
    ui::MenuDesc menu;
    if (!resources.LoadMenu(menuId, &menu)) return FALSE;
    bar.InsertMenuBar(menu);
    // The menus come first; toolbar buttons that do not fit go behind the toolbar's extension button.
    QMenuBar* menuBar = bar.GetMenuBar();
    // Measured with the bar's own look (its style sheet applies when it is polished).
    menuBar->ensurePolished();
    menuBar->setMinimumWidth(0);
    // The bar's size hint leaves out a few pixels of its titles' padding: without them "Tools" would
    // slide under the toolbar.
    menuBar->setMinimumWidth(menuBar->sizeHint().width() + kMenuBarSlack);
    bar.RemoveButtons();
    std::vector<ui::CommandBar::Button> buttons;
    if (!resources.LoadToolbar(kIdToolbar, &buttons)) return FALSE;
    bar.AddButtons(buttons);
    bar.UpdateButtons();
    // The menu bars differ in width; the frame never gets narrower than the one it shows.
    if (auto* frame = qobject_cast<CMainFrame*>(bar.window())) frame->UpdateMinimumSize();
    return TRUE;
}

CCmdTarget* CMainFrame::ViewTarget() const {
    return dynamic_cast<CCmdTarget*>(m_view);
}

void CMainFrame::OnCommand(int id) {
    if (CCmdTarget* view = ViewTarget(); view && view->OnCmdMsg(id)) return;
    if (id == kIdHelp) {
        ui::StartHelpViewer(CString(u"Termwise.htm#main_contents"));
        return;
    }
    if (id == kIdAppExit) {
        close();
        return;
    }
    if (m_app) m_app->OnCmdMsg(id);
}

void CMainFrame::OnUpdateCommand(ui::CmdUI& cmdUI) {
    if (CCmdTarget* view = ViewTarget(); view && view->OnUpdateCmdMsg(cmdUI)) return;
    if (cmdUI.GetID() == kIdHelp || cmdUI.GetID() == kIdAppExit) {
        cmdUI.Enable(true);
        return;
    }
    if (m_app && m_app->OnUpdateCmdMsg(cmdUI)) return;
    // No window offers this command (yet): the item stays visible but cannot be chosen.
    cmdUI.Enable(false);
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    if (m_view) m_view->setFocus();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The start-up benchmark waits for these lines: the splash's first paint (the program's first pixels
    // on screen), and the first time a part of the main window is painted.
    if (event->type() == QEvent::Paint && !m_painted) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !m_splashPainted && qobject_cast<CSplashWnd*>(widget)) {
            m_splashPainted = true;
            std::fputs("splash painted\n", stdout);
            std::fflush(stdout);
        } else if (widget && widget->window() == this) {
            m_painted = true;
            qApp->removeEventFilter(this);
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
