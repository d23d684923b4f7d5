#include "shell/gui/TermwiseApp.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

#include "shell/gui/AboutDlg.h"
#include "common/AppState.h"
#include "Fonts.h"
#include "shell/gui/MainFrame.h"
#include "Resources.h"
#include "common/ProgramResources.h"
#include "shell/gui/SplashWnd.h"
#include "UiMessageBox.h"
#include "WindowRegistry.h"

CTermwiseApp::CTermwiseApp() = default;

CTermwiseApp::~CTermwiseApp() {
    ExitInstance();
}

BOOL CTermwiseApp::InitInstance() {
    LoadResourceLibrary();
    m_resourceLibrary = ResourceLibraryHandle();
    // The data library's own message goes through this hook to a real box; the handheld's fonts are
    // found under the installed faces, and menus and controls use the same face as the lists.
    ui::MessageBox::InstallHook();
    ui::UseHandheldFaceForApplication();
    // No COM here: the personal-information store is files, needing no per-thread set-up.
    CSplashWnd::EnableSplashScreen(TRUE);
    g_appTitle = LoadResString(kIdsAppTitle);

    if (const std::optional<QByteArray> icon =
            ui::ProgramResources().FindResource(CAboutDlg::kIdIcon, u"IMAGE")) {
        const QImage image = ui::DecodeImage(*icon);
        if (!image.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }

    m_mainFrame = std::make_unique<CMainFrame>(this);
    AfxSetMainWnd(m_mainFrame.get());
    if (!m_mainFrame->LoadFrame(CMainFrame::kIdFrame)) {
        // Nothing can be shown without the menus of the resource library, not even a message box
        // text; say why on the standard error, so a broken installation can be told apart.
        std::fprintf(stderr, "Termwise: the main window cannot be created; resource library: %s\n",
                     m_resourceLibrary ? "loaded" : module::LastError().c_str());
        AfxSetMainWnd(nullptr);
        m_mainFrame.reset();
        return FALSE;
    }

    m_registry = std::make_unique<ui::WindowRegistry>();
    // Without the registry the program still runs; only other processes cannot find it by title.
    m_registry->Listen();
    m_registry->Register(m_mainFrame.get());

    m_mainFrame->show();
    m_mainFrame->repaint();
    return TRUE;
}

int CTermwiseApp::ExitInstance(int code) {
    m_registry.reset();
    if (m_mainFrame) {
        AfxSetMainWnd(nullptr);
        m_mainFrame.reset();
    }
    if (m_resourceLibrary) {
        FreeResourceLibrary();
        m_resourceLibrary = nullptr;
    }
    SetMessageBoxHook(nullptr);  // no window may be shown once the application object is gone
    return code;
}

int CTermwiseApp::Run() {
    return QApplication::exec();
}

void CTermwiseApp::OnAppAbout() {
    CAboutDlg dialog;
    dialog.DoModal();
}

BOOL CTermwiseApp::OnCmdMsg(int id) {
    if (id != kIdAppAbout) return FALSE;
    OnAppAbout();
    return TRUE;
}

BOOL CTermwiseApp::OnUpdateCmdMsg(ui::CmdUI& cmdUI) {
    if (cmdUI.GetID() != kIdAppAbout) return FALSE;
    cmdUI.Enable(true);
    return TRUE;
}
