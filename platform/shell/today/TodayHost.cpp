/*
 * Turns item registrations in the registry into child windows stacked from top to bottom, and
 * serves those windows while they live. LoadItems reads and sorts the registrations, and LoadItem
 * then loads each library and lets it create its window. The list m_items holds the result and is
 * shared by refresh, layout, hit testing and the options dialog. Data goes to an item through the
 * address of its info, and items call back through HostProc for colours and background. A library
 * must stay loaded as long as its window exists, which fixes the order in UnloadItems.
 */
#include "TodayHost.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "DialogTemplate.h"
#include "Module.h"
#include "QtText.h"
#include "Registry.h"
#include "WindowProc.h"
#include "WindowRegistry.h"

namespace {

constexpr const char16_t* kItemsKey = u"Software\\Microsoft\\Today\\Items";
constexpr const char* kTitle = "Today";

std::uint32_t NumberOr(const registry::Key& key, const char16_t* name, std::uint32_t fallback) {
    std::uint32_t value = fallback;
    return registry::ReadNumber(key, name, &value) ? value : fallback;
}

void Refuse(const std::string& key, const std::string& reason) {
    std::fprintf(stderr, "Today item \"%s\" not shown: %s\n", key.c_str(), reason.c_str());
}

// One registered item as the registry describes it; false (with the reason) when it is not to be loaded.
struct Registration {
    std::string key;
    std::string library;
    today::TodayListItem info;
};

// False with an empty reason means a deliberate skip (other type or disabled), and LoadItems then
// prints nothing. A filled reason is reported through Refuse.
bool ReadRegistration(const registry::Key& items, const CString& name, Registration* out,
                      std::string* reason) {
    registry::Key key;
    if (!registry::OpenKey(items.hive, items.path + u'\\' + name, &key)) {
        *reason = "its key cannot be read";
        return false;
    }
    out->key = name.ToUtf8();
    out->info.type = NumberOr(key, u"Type", today::kItemTypeCustom);
    out->info.enabled = NumberOr(key, u"Enabled", 1) != 0;
    out->info.options = NumberOr(key, u"Options", 0) != 0;
    out->info.order = NumberOr(key, u"Order", 0);
    // At most size minus one characters are copied, so the last element of the array is left
    // alone. The full name survives in out->key.
    const std::u16string shortName = name.str().substr(0, std::size(out->info.name) - 1);
    std::copy(shortName.begin(), shortName.end(), out->info.name);
    if (out->info.type != today::kItemTypeCustom || !out->info.enabled) return false;
    CString library;
    if (!registry::ReadString(key, u"DLL", &library) || library.IsEmpty()) {
        *reason = "it has no \"DLL\" value";
        return false;
    }
    out->library = library.ToUtf8();
    std::error_code error;
    const std::filesystem::path path(out->library);
    // A relative path is refused before the disk is looked at, so the current directory has no
    // influence. The error_code overload keeps a failed file query from throwing.
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error)) {
        *reason = "\"" + out->library + "\" is not a library file";
        return false;
    }
    return true;
}

}  // namespace

TodayHost::TodayHost(ui::WindowRegistry* registry, QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(kTitle));
    resize(240, 160);
    // Must come before LoadItems: an item receives this host in its initialize call and may send
    // it messages from there.
    ui::SetWindowProc(this, &TodayHost::HostProc);
    if (registry) {
        registry->Register(this);
        connect(registry, &ui::WindowRegistry::settingChanged, this, [this](quint64 wParam, qint64) {
            if (wParam == today::kReloadItems) ReloadItems();
        });
    }
    connect(&m_timer, &QTimer::timeout, this, &TodayHost::RefreshItems);
    m_timer.start(today::kRefreshIntervalMs);
    LoadItems();
}

// Unloading here deletes the item windows while their libraries are still loaded; the QWidget base
// destructor would delete them as children only after m_items is gone.
TodayHost::~TodayHost() {
    UnloadItems();
}

void TodayHost::ReloadItems() {
    UnloadItems();
    LoadItems();
}

// A missing items key leaves the list empty, yet layout and itemsLoaded still follow, with a count
// of 0.
void TodayHost::LoadItems() {
    registry::Key items;
    std::vector<CString> names;
    if (registry::OpenKey(registry::Hive::kLocalMachine, kItemsKey, &items))
        registry::EnumSubKeys(items, &names);
    std::vector<Registration> found;
    for (const CString& name : names) {
        Registration registration;
        std::string reason;
        if (ReadRegistration(items, name, &registration, &reason)) {
            found.push_back(std::move(registration));
        } else if (!reason.empty()) {
            Refuse(name.ToUtf8(), reason);
        }
    }
    // The stable sort keeps enumeration order among equals: A, B, C with orders 5, 0, 5 become B,
    // A, C.
    std::stable_sort(found.begin(), found.end(), [](const Registration& a, const Registration& b) {
        return a.info.order < b.info.order;
    });
    for (const Registration& r : found) LoadItem(r.key, r.info, r.library);
    // The items may set their heights in this first query. Layout still follows explicitly,
    // because RefreshItems lays out only when a height changed during the query, not when it was
    // set in initialize.
    RefreshItems();
    Layout();
    emit itemsLoaded(ItemCount());
}

bool TodayHost::LoadItem(const std::string& key, const today::TodayListItem& info,
                         const std::string& library) {
    // Allocated on the heap so that the info address given to the library stays the same when
    // m_items grows.
    auto item = std::make_unique<LoadedItem>();
    item->info = info;
    item->key = key;
    item->info.library = module::Load(library);
    if (!item->info.library) {
        Refuse(key, module::LastError());
        return false;
    }
    auto initialize = reinterpret_cast<today::InitializeCustomItemFn>(
        module::Symbol(item->info.library, today::kInitializeCustomItemExport));
    QWidget* window = initialize ? initialize(&item->info, this) : nullptr;
    if (!window) {
        Refuse(key, initialize ? "it gave no window" : "its library has no InitializeCustomItem");
        // The item has not joined m_items yet, so UnloadItems would never release this library.
        module::Free(item->info.library);
        return false;
    }
    item->info.window = window;
    item->window = window;
    m_items.push_back(std::move(item));
    return true;
}

void TodayHost::UnloadItems() {
    // Each window goes before its library: its code lives there.
    for (auto& item : m_items) {
        // The QPointer is null if the window was already destroyed; deleting null does nothing,
        // and the library is still released.
        delete item->window.data();
        module::Free(item->info.library);
    }
    m_items.clear();
}

void TodayHost::RefreshItems() {
    bool relayout = false;
    for (auto& item : m_items) {
        if (!item->window) continue;
        // The height is taken before the message because the item can change info through the
        // pointer in wParam. A change from 45 to 60 sets relayout, and a single Layout after the
        // loop covers all changes.
        const DWORD before = item->info.height;
        const std::intptr_t repaint = ui::SendWindowMessage(item->window, today::kWmQueryRefreshCache,
                                                            reinterpret_cast<std::uintptr_t>(&item->info), 0);
        relayout = relayout || item->info.height != before;
        if (repaint) item->window->update();
    }
    if (relayout) Layout();
    emit refreshed();
}

void TodayHost::Layout() {
    int top = 0;
    for (auto& item : m_items) {
        if (!item->window) continue;
        // The cap of 1048576 keeps the unsigned height positive as an int. Heights of 45 and 60
        // give tops of 0 and 45; an item whose window is gone takes no space.
        const int height = static_cast<int>(std::min<DWORD>(item->info.height, 1u << 20));
        item->window->setGeometry(0, top, width(), height);
        top += height;
    }
    update();
}

// The result indexes m_items, including entries whose window is gone. With a first item 45 high, y
// 44 belongs to it and y 45 to the next.
int TodayHost::ItemAt(const QPoint& point) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->window && m_items[i]->window->geometry().contains(point)) return static_cast<int>(i);
    }
    return -1;
}

QDialog* TodayHost::OpenOptions(int index) {
    if (index < 0 || index >= ItemCount() || !m_items[index]->info.options) return nullptr;
    LoadedItem& item = *m_items[index];
    const ui::DialogTemplate* dialogTemplate =
        ui::FindDialogTemplate(item.info.library, today::kOptionsDialogId);
    auto proc = reinterpret_cast<today::CustomItemOptionsDlgProcFn>(
        module::Symbol(item.info.library, today::kOptionsDlgProcExport));
    if (!dialogTemplate || !proc) {
        Refuse(item.key, "its library has no options dialog");
        return nullptr;
    }
    QDialog* dialog = ui::CreateDialogFromTemplate(*dialogTemplate, proc,
                                                   reinterpret_cast<std::intptr_t>(&item.info), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // New settings show at once rather than at the next tick.
    connect(dialog, &QDialog::finished, this, [this] { RefreshItems(); });
    // Returns at once, so the caller gets a dialog that is still open and that deletes itself on
    // closing.
    dialog->open();
    return dialog;
}

void TodayHost::contextMenuEvent(QContextMenuEvent* event) {
    const int index = ItemAt(event->pos());
    if (index < 0 || !m_items[index]->info.options) return;
    QMenu menu(this);
    QAction* options = menu.addAction(QStringLiteral("Options..."));
    // A dismissed menu returns null, which never equals the action. Events run while the menu is
    // open, and OpenOptions checks the index again.
    if (menu.exec(event->globalPos()) == options) OpenOptions(index);
}

std::intptr_t TodayHost::HostProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    // The cast holds because the constructor installs this procedure on a TodayHost only.
    return static_cast<TodayHost*>(window)->OnItemMessage(message, wParam, lParam);
}

// An unknown colour index and an unhandled message both give 0, which is also the value of the
// black text colour.
std::intptr_t TodayHost::OnItemMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == today::kTodayMGetColor) {
        if (wParam == today::kTodayColorText) return kTextColor;
        if (wParam == today::kTodayColorHighlight) return RGB(0, 0, 128);
        if (wParam == today::kTodayColorHighlightedText) return RGB(255, 255, 255);
        return 0;
    }
    if (message == today::kTodayMDrawWatermark) {
        auto* info = reinterpret_cast<today::TodayDrawWatermarkInfo*>(lParam);
        if (!info || !info->painter || !info->window) return 0;
        // mapTo needs the window to be a descendant of this host; it yields the window's origin in
        // host coordinates.
        DrawWatermark(*info->painter, info->rect, info->window->mapTo(this, QPoint(0, 0)));
        return 1;
    }
    return 0;
}

void TodayHost::DrawWatermark(QPainter& painter, const QRect& rect, const QPoint& offset) const {
    // One gradient over the whole host, so an item's piece joins the host's background seamlessly.
    QLinearGradient gradient(QPointF(0, -offset.y()), QPointF(width(), height() - offset.y()));
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(206, 222, 242));
    painter.fillRect(rect, gradient);
}

void TodayHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawWatermark(painter, rect(), QPoint(0, 0));
}

void TodayHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Item widths follow the host's width, so they have to be set again.
    Layout();
}
