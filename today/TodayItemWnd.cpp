/*
 * Turns Qt's paint and mouse events into window messages and answers them, together with the
 * refresh messages of the Today host, in one virtual window procedure. Create attaches that
 * procedure to a new child widget, makes the fonts and sends kWmCreate before the window is shown;
 * Destroy sends kWmDestroy while the window still exists. Each paint goes from back to front: the
 * parent's watermark, the icon, then the contents drawn by the derived class. The window is held
 * by a guarded pointer, so it reads as null once the parent has deleted it.
 */
#include "TodayItemWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProcess>

#include "Color.h"
#include "Fonts.h"
#include "Paths.h"
#include "QtText.h"
#include "WindowProc.h"

namespace {

// The item window: Qt's events become the messages of the item's window procedure. The background is
// left to the procedure, which has the host draw its watermark there.
class ItemWidget : public QWidget {
  public:
    ItemWidget(CTodayItemWnd* item, QWidget* parent) : QWidget(parent), m_item(item) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAutoFillBackground(false);
    }
    CTodayItemWnd* Item() const { return m_item; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The painter lives on this stack frame and travels as a number in wParam, so handlers may
        // use it only during the call. Erasing comes first, or the watermark would cover the icon
        // and the text.
        const auto p = reinterpret_cast<std::uintptr_t>(&painter);
        ui::SendWindowMessage(this, CTodayItemWnd::kWmEraseBkgnd, p, 0);
        ui::SendWindowMessage(this, ui::kWmPaint, p, 0);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            ui::SendWindowMessage(this, CTodayItemWnd::kWmLButtonDown);
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            ui::SendWindowMessage(this, CTodayItemWnd::kWmLButtonUp);
        else
            QWidget::mouseReleaseEvent(event);
    }

  private:
    CTodayItemWnd* m_item;
};

}  // namespace

// Both divisions drop the fraction towards zero. At 96 dots per inch, -17 x 96 = -1632, / 72 =
// -22, / 2 = -11, which is a font of 11 pixels.
int TodayFontHeight(int dotsPerInchY) {
    return (-17 * dotsPerInchY / 72) / 2;
}

CTodayItemWnd::CTodayItemWnd(module::Handle instance, const CString& className, const CString& windowName)
    : m_instance(instance), m_className(className), m_windowName(windowName) {}

// By now the derived part is gone and virtual calls end in this class, so a derived OnDestroy runs
// only if Destroy was called earlier.
CTodayItemWnd::~CTodayItemWnd() {
    Destroy();
}

void CTodayItemWnd::SetIcon(const QPixmap& icon, int x, int y) {
    m_icon = icon;
    m_iconX = x;
    m_iconY = y;
}

QWidget* CTodayItemWnd::Create(QWidget* parent) {
    Destroy();
    if (!parent) return nullptr;
    m_parent = parent;
    m_bFirstQuery = TRUE;
    auto* window = new ItemWidget(this, parent);
    window->setObjectName(ui::ToQString(m_windowName));
    window->setProperty("termwiseWindowClass", ui::ToQString(m_className));
    ui::SetWindowProc(window, &CTodayItemWnd::StaticWndProc);
    // Set before CreateFonts, which takes the dots per inch from the window, and before kWmCreate,
    // so that OnCreate can use both window and fonts. The result of kWmCreate is not looked at.
    m_hWnd = window;
    CreateFonts();
    WndProc(kWmCreate, 0, 0);
    window->show();
    window->update();
    return window;
}

// Does nothing when the parent has already deleted the window, so no kWmDestroy is sent in that
// case. The procedure is detached before the deletion so that no late message reaches this object.
void CTodayItemWnd::Destroy() {
    if (!m_hWnd) return;
    WndProc(kWmDestroy, 0, 0);
    ui::SetWindowProc(m_hWnd, nullptr);
    delete m_hWnd.data();
    m_hWnd = nullptr;
}

std::intptr_t CTodayItemWnd::StaticWndProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    // Only windows made by Create carry this procedure.
    return static_cast<ItemWidget*>(window)->Item()->WndProc(message, wParam, lParam);
}

std::intptr_t CTodayItemWnd::WndProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case kWmCreate:
            return OnCreate();
        case kWmDestroy:
            return OnDestroy();
        case ui::kWmPaint: {
            QPainter& painter = *reinterpret_cast<QPainter*>(wParam);
            DrawIcon(painter);
            PaintContents(painter);
            return 0;
        }
        case kWmEraseBkgnd:
            return EraseBackground(*reinterpret_cast<QPainter*>(wParam));
        case kWmLButtonDown:
            return OnLButtonDown();
        case kWmLButtonUp:
            OnLButtonUp();
            return 0;
        case today::kWmClearCache:
            return ClearCache();
        case today::kWmQueryRefreshCache: {
            auto* item = reinterpret_cast<today::TodayListItem*>(wParam);
            if (!item) return 0;
            // The first query after each Create starts from the first height; QueryRefresh runs
            // afterwards and can replace it. A null item returns earlier and does not use up the
            // first query.
            if (m_bFirstQuery) {
                m_bFirstQuery = FALSE;
                item->height = m_firstHeight;
            }
            return QueryRefresh(item);
        }
        default:
            return 0;
    }
}

void CTodayItemWnd::DrawIcon(QPainter& painter) {
    if (!m_icon.isNull()) painter.drawPixmap(m_iconX, m_iconY, m_icon);
}

// Needs m_parent, because the text colour is asked of the host. The height comes back negative, so
// its sign is turned for setPixelSize, which accepts only sizes above zero.
void CTodayItemWnd::CreateFonts() {
    m_textColor = ui::ColorFromRef(static_cast<COLORREF>(
        ui::SendWindowMessage(m_parent, today::kTodayMGetColor, today::kTodayColorText)));
    ui::InstallFontSubstitutes();
    const int height = TodayFontHeight(m_hWnd ? m_hWnd->logicalDpiY() : 96);
    m_normalFont = QFont(QStringLiteral("Tahoma"));
    m_normalFont.setPixelSize(std::max(1, -height));
    m_normalFont.setWeight(QFont::Normal);
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(QFont::Bold);
}

std::intptr_t CTodayItemWnd::EraseBackground(QPainter& painter) {
    // The record is valid only during the call, so the parent has to draw at once, with the
    // painter of the current paint.
    today::TodayDrawWatermarkInfo info;
    info.painter = &painter;
    info.rect = m_hWnd ? m_hWnd->rect() : QRect();
    info.window = m_hWnd;
    ui::SendWindowMessage(m_parent, today::kTodayMDrawWatermark, 0, reinterpret_cast<std::intptr_t>(&info));
    return 1;
}

void CTodayItemWnd::OnLButtonUp() {
    // Without an installation folder the name would point at the file system's root.
    const CString folder = GetInstallationPath();
    if (folder.IsEmpty()) return;
    const CString program = folder + CString(module::MapFileName("\\Termwise.exe"));
    QProcess::startDetached(ui::ToQString(program), {});
}

CString CTodayItemWnd::LoadString(unsigned id) const {
    return module::LoadStringResource(m_resources, id);
}
