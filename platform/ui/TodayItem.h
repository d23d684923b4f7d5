// The Today screen's custom item interface, shared by the Today host (platform/shell/today) and the
// item libraries it loads. An item library exports, by name with C linkage:
//
//   InitializeCustomItem(item, parent)  -> the item's window, a child of `parent`, or null when the
//                                           item's enabled flag is 0 or it has nothing to show
//   CustomItemOptionsDlgProc(dialog, message, wParam, lParam)
//                                        -> the procedure of the item's options dialog, which the host
//                                           builds from the library's dialog template kOptionsDialogId
//                                           (DialogTemplate.h) when the item says it has options
//
// The host talks to an item window through its window procedure (WindowProc.h): every kRefreshInterval
// it sends kWmQueryRefreshCache with wParam the item's TodayListItem*; the item sets `height` there and
// answers nonzero when it must be repainted. The item asks its parent (the host) for colours with
// kTodayMGetColor and for the watermark behind it with kTodayMDrawWatermark. Every call comes on the
// host's user-interface thread.
#pragma once

#include <QPainter>
#include <QRect>

#include <cstdint>

#include "Module.h"
#include "Types.h"

class QWidget;

namespace today {

// Messages an item sends to its parent.
inline constexpr std::uint32_t kTodayMGetColor = 1124;       // wParam: a kTodayColor*; answers a COLORREF
inline constexpr std::uint32_t kTodayMDrawWatermark = 1125;  // lParam: TodayDrawWatermarkInfo*
// Messages the host sends to an item window.
inline constexpr std::uint32_t kWmClearCache = 1266;         // wParam: TodayListItem*
inline constexpr std::uint32_t kWmQueryRefreshCache = 1267;  // wParam: TodayListItem*

inline constexpr std::uint32_t kTodayColorText = 0x10000004;
inline constexpr std::uint32_t kTodayColorHighlight = 0x10000022;
inline constexpr std::uint32_t kTodayColorHighlightedText = 0x10000023;

// The settings-change parameter that makes the host reload every item.
inline constexpr std::uint64_t kReloadItems = 0xF2;
inline constexpr int kRefreshIntervalMs = 2000;
// The template of an item's options dialog in its library.
inline constexpr unsigned kOptionsDialogId = 500;

// The item types of the registry's "Type" value; the host loads only custom items.
inline constexpr DWORD kItemTypeCustom = 4;

// What the host knows of one item; the item reads `enabled` and writes `height`.
struct TodayListItem {
    char16_t name[32] = {};
    DWORD type = kItemTypeCustom;
    DWORD order = 0;
    DWORD height = 0;  // pixels the item wants, set at each refresh query
    BOOL enabled = FALSE;
    BOOL options = FALSE;
    DWORD flags = 0;
    module::Handle library = nullptr;
    QWidget* window = nullptr;
};

struct TodayDrawWatermarkInfo {
    QPainter* painter = nullptr;  // the item's painter
    QRect rect;                   // in the item window's coordinates
    QWidget* window = nullptr;    // the item window
};

using InitializeCustomItemFn = QWidget* (*)(TodayListItem* item, QWidget* parent);
using CustomItemOptionsDlgProcFn = std::intptr_t (*)(QWidget* dialog, std::uint32_t message,
                                                     std::uintptr_t wParam, std::intptr_t lParam);
inline constexpr const char* kInitializeCustomItemExport = "InitializeCustomItem";
inline constexpr const char* kOptionsDlgProcExport = "CustomItemOptionsDlgProc";

}  // namespace today
