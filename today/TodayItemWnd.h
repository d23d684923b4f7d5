// The Today item's window: CTodayItemWnd draws, erases and starts the program; CDueListItem (DueListItem.h)
// adds what it lists. The window is a QWidget made by Create, driven through the window procedure
// (platform/ui WindowProc.h) that the host and Qt's events both reach; every call comes on the host's
// user-interface thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "CString.h"
#include "Module.h"
#include "TodayItem.h"
#include "Types.h"

class QPainter;

class CTodayItemWnd {
  public:
    // Messages of the item window besides the Today ones (TodayItem.h).
    static constexpr std::uint32_t kWmCreate = 0x0001;
    static constexpr std::uint32_t kWmDestroy = 0x0002;
    static constexpr std::uint32_t kWmEraseBkgnd = 0x0014;  // wParam: QPainter*
    static constexpr std::uint32_t kWmLButtonDown = 0x0201;
    static constexpr std::uint32_t kWmLButtonUp = 0x0202;

    CTodayItemWnd(module::Handle instance, const CString& className, const CString& windowName);
    virtual ~CTodayItemWnd();
    CTodayItemWnd(const CTodayItemWnd&) = delete;
    CTodayItemWnd& operator=(const CTodayItemWnd&) = delete;

    // The resource library to take texts from (not owned), the height reported at the first refresh
    // query, the icon (16 x 16) and where it is drawn.
    void SetResourceLibrary(module::Handle library) { m_resources = library; }
    void SetFirstHeight(DWORD height) { m_firstHeight = height; }
    void SetIcon(const QPixmap& icon, int x, int y);

    // Makes the window, a visible child of `parent`, with the Today fonts; null when `parent` is null. A
    // window made before is destroyed first. The window stays owned by its parent (Qt deletes it with
    // the parent); Destroy deletes it earlier.
    QWidget* Create(QWidget* parent);
    void Destroy();
    QWidget* GetWindow() const { return m_hWnd; }

    // The window procedure: the messages of the item window, default handling (0) for the rest.
    virtual std::intptr_t WndProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  protected:
    virtual void DrawIcon(QPainter& painter);
    virtual void CreateFonts();
    virtual std::intptr_t OnCreate() { return 0; }
    virtual std::intptr_t OnDestroy() { return 0; }
    virtual void PaintContents(QPainter& painter) = 0;
    // Asks the parent to draw its watermark behind the window; reports the background erased.
    virtual std::intptr_t EraseBackground(QPainter& painter);
    // Sets item->height and answers whether the window must be repainted.
    virtual BOOL QueryRefresh(today::TodayListItem* item) = 0;
    virtual std::intptr_t ClearCache() { return 0; }
    // Starts the installed program as a new process; a failure is not reported.
    virtual void OnLButtonUp();
    virtual std::intptr_t OnLButtonDown() { return 0; }

    // A string of the resource library; empty when it has none.
    CString LoadString(unsigned id) const;

    QPointer<QWidget> m_hWnd;
    BOOL m_bFirstQuery = TRUE;
    DWORD m_firstHeight = 20;
    int m_iconX = 2;
    int m_iconY = 0;
    QPointer<QWidget> m_parent;
    QPixmap m_icon;
    module::Handle m_instance = nullptr;
    CString m_className;
    CString m_windowName;
    QColor m_textColor;
    QFont m_normalFont;
    QFont m_boldFont;
    module::Handle m_resources = nullptr;

  private:
    static std::intptr_t StaticWndProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam);
};

// The height rule of the Today fonts: (-17 x vertical dots per inch / 72) / 2 in whole numbers, a
// character height in pixels when negative.
int TodayFontHeight(int dotsPerInchY);
