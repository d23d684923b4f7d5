#include "shell/gui/SplashWnd.h"

#include <QApplication>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <atomic>

#include "InputPanel.h"
#include "ResourceLibrary.h"
#include "common/ProgramResources.h"

namespace {

// Written by the worker thread, read by the user-interface thread during frame creation.
std::atomic<int> g_splashEnabled{0};
CSplashWnd* g_splash = nullptr;

}  // namespace

void CSplashWnd::EnableSplashScreen(BOOL enable) {
    g_splashEnabled.store(enable ? 1 : 0);
}

BOOL CSplashWnd::IsSplashEnabled() {
    return g_splashEnabled.load();
}

CSplashWnd* CSplashWnd::GetSplash() {
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
    if (g_splashEnabled.load() != 1 || g_splash) return;
    auto* splash = new CSplashWnd(parent);
    if (!splash->m_picture.LoadFromResource(kIdImage, u"IMAGE",
                                            &ui::ResourceLibrary::Of(ResourceLibraryHandle()))) {
        delete splash;
        return;
    }
    g_splash = splash;
    splash->setFixedSize(splash->m_picture.GetWidth(), splash->m_picture.GetHeight());
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->m_timerId = splash->startTimer(kShowMs);
    ui::RaiseInputPanel(false);
    splash->show();
    splash->repaint();
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard stays with the main window: a splash that took it would leave the window without it
    // once it goes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd() {
    if (g_splash == this) g_splash = nullptr;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.Draw(painter, 0, 0);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) return QWidget::timerEvent(event);
    HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
    killTimer(m_timerId);
    m_timerId = 0;
    QWidget* owner = parentWidget();
    // Where the platform gave the splash the keyboard after all, the window gets it back.
    const bool hadKeyboard = QApplication::activeWindow() == this;
    if (g_splash == this) g_splash = nullptr;
    close();  // deletes the window
    if (owner) owner->update();
    if (owner && hadKeyboard) owner->activateWindow();
}
