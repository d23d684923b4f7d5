// TermwiseToday: the Today item that lists coursework falling due and starts Termwise when tapped. The
// Today host loads the library and calls its exports (the interface of platform/ui TodayItem.h):
//
//   InitializeCustomItem      the item window as a visible child of `parent`; null when the item's
//                             enabled flag is 0 or `item` or `parent` is null
//   CustomItemOptionsDlgProc  the options dialog's procedure
//   ModuleDialogTemplate      the library's dialog templates (only 500, the options dialog)
//
// On load the library loads the resource library from the installation folder and makes its item and
// options dialog objects; on unload it frees both and the resource library. One item window exists at
// a time: a second InitializeCustomItem replaces the first. Every call must come on the thread of the
// host's user interface.
#pragma once

#include <cstdint>

#include "DialogTemplate.h"
#include "TodayItem.h"

#define TERMWISE_TODAY_API extern "C" __attribute__((visibility("default")))

TERMWISE_TODAY_API QWidget* InitializeCustomItem(today::TodayListItem* item, QWidget* parent);
TERMWISE_TODAY_API std::intptr_t CustomItemOptionsDlgProc(QWidget* dialog, std::uint32_t message,
                                                          std::uintptr_t wParam, std::intptr_t lParam);
TERMWISE_TODAY_API const ui::DialogTemplate* ModuleDialogTemplate(unsigned id);
