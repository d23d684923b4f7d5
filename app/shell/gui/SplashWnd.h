// The start-up splash: picture 101 of the resource library, centred on the screen for 1300 ms while the
// main frame comes up. It is offered only while the splash is enabled, which the start step sets and a
// worker thread clears 1700 ms after the frame was created.
#pragma once

#include <QWidget>

#include "controls/Picture.h"
#include "Types.h"

class CSplashWnd : public QWidget {
    Q_OBJECT
  public:
    static constexpr unsigned kIdImage = 101;
    static constexpr int kShowMs = 1300;
    static constexpr int kEnabledMs = 1700;

    // Sets or clears the splash-enabled flag; any thread may call it.
    static void EnableSplashScreen(BOOL enable);
    static BOOL IsSplashEnabled();
    // Shows the splash owned by `parent`, when enabled and none is on screen. Nothing (and no error)
    // when the picture is missing or cannot be decoded. User-interface thread only.
    static void ShowSplashScreen(QWidget* parent);
    // The splash on screen, or null.
    static CSplashWnd* GetSplash();

    // Clears the pointer of GetSplash.
    ~CSplashWnd() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    explicit CSplashWnd(QWidget* parent);
    void HideSplashScreen();

    CPicture m_picture;
    int m_timerId = 0;
};
