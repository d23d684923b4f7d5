// The Today screen host: a small window titled "Today" that shows the custom items registered under
// HKEY_LOCAL_MACHINE "Software\Microsoft\Today\Items" (platform/ui TodayItem.h), one under the other on
// the host's watermark.
//
// Each subkey is one item: "DLL" (the library's absolute path), "Enabled" (0: not loaded; missing counts
// as 1), "Options" (nonzero: it has an options dialog), "Order" (lower first, then by key name) and
// "Type" (only custom items, 4 or missing, are loaded). An item whose library is missing, cannot be
// loaded, lacks InitializeCustomItem or gives no window is passed over with one line on stderr naming
// its key and why; the others still show.
//
// Every kRefreshIntervalMs the host sends each item the refresh query and repaints the items that ask
// for it; when an item's height changes the items are laid out again. The settings-change message with
// wParam 0xF2 (through the window registry) unloads every item and loads them anew. A right click on an
// item with options opens its options dialog, made from the item library's template 500 and driven by
// its CustomItemOptionsDlgProc.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "TodayItem.h"

class QDialog;

namespace ui {
class WindowRegistry;
}

class TodayHost : public QWidget {
    Q_OBJECT
  public:
    // Registers with `registry` (when given) so other processes find "Today" and its broadcasts reach
    // it, loads the items and starts the refresh timer.
    explicit TodayHost(ui::WindowRegistry* registry = nullptr, QWidget* parent = nullptr);
    ~TodayHost() override;

    // Unloads every item, then loads the registered ones and queries each once.
    void ReloadItems();
    // One refresh pass over every item (what the timer does).
    void RefreshItems();
    // Opens the options dialog of item `index` (window-modal, not waited for); null when the item has no
    // options, its library no template 500 or no dialog procedure. The dialog deletes itself when done.
    QDialog* OpenOptions(int index);

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const today::TodayListItem& Item(int index) const { return m_items[index]->info; }
    // The item whose window holds `point` (host coordinates); -1 when none.
    int ItemAt(const QPoint& point) const;

    // The text colour and the watermark the items ask for.
    static constexpr COLORREF kTextColor = 0x00000000;
    void DrawWatermark(QPainter& painter, const QRect& rect, const QPoint& offset) const;

  signals:
    // After every load: how many items show.
    void itemsLoaded(int count);
    // After every refresh pass.
    void refreshed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct LoadedItem {
        today::TodayListItem info;
        std::string key;
        QPointer<QWidget> window;
    };
    static std::intptr_t HostProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);
    std::intptr_t OnItemMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void LoadItems();
    void UnloadItems();
    bool LoadItem(const std::string& key, const today::TodayListItem& info, const std::string& library);
    void Layout();

    std::vector<std::unique_ptr<LoadedItem>> m_items;
    QTimer m_timer;
};
