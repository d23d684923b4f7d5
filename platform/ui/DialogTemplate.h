// Dialog templates kept in a library's own resources, and the dialogs made from them. A library with
// templates exports `extern "C" const ui::DialogTemplate* ModuleDialogTemplate(unsigned id)`
// (kDialogTemplateExport), the stand-in for finding a dialog resource in a module; the template data is
// constant and lives as long as the library stays loaded.
//
// A dialog made from a template is a QDialog with one control per template entry, placed in dialog
// units (converted with the dialog font's average character width / 4 and height / 8), each carrying
// its id (ControlId.h). Its procedure (WindowProc.h) gets kWmInitDialog (lParam: the caller's parameter)
// once its controls exist, kWmPaint with the dialog's QPainter after the background is drawn,
// kWmActivate when it is shown, and kWmCommand with kIdOk or kIdCancel when the done button is pressed
// or the dialog is closed (Escape, the window's close button). The procedure ends the dialog with
// EndDialog; a dialog whose procedure does not end it stays open.
#pragma once

#include <QDialog>

#include <cstdint>

#include "Module.h"
#include "Types.h"
#include "WindowProc.h"

namespace ui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Control kinds of a template.
enum class DialogControlKind { kStatic, kCheckBox, kEdit, kUpDown, kButton };

// Up-down styles (the control adjusts the integer in the control before it in the template, its buddy).
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

struct DialogControlTemplate {
    int id;
    DialogControlKind kind;
    const char16_t* text;  // initial text; null for none
    DWORD style;           // the handheld's style bits of that kind (WindowStyles.h, UDS_*)
    short x, y, cx, cy;    // dialog units
};

struct DialogTemplate {
    unsigned id;
    const char16_t* title;
    short cx, cy;  // dialog units
    const DialogControlTemplate* controls;
    unsigned count;
};

using DialogTemplateFn = const DialogTemplate* (*)(unsigned id);
inline constexpr const char* kDialogTemplateExport = "ModuleDialogTemplate";

// The template `id` of a loaded library; null when the library has no templates or not that one.
const DialogTemplate* FindDialogTemplate(module::Handle library, unsigned id);

// Makes the dialog of `dialogTemplate` driven by `proc`, a child window of `parent`, and sends it
// kWmInitDialog with `initParam`; not shown. The caller owns it (or its parent does).
QDialog* CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, WindowProc proc,
                                  std::intptr_t initParam, QWidget* parent);
// As CreateDialogFromTemplate, then runs it modally; the value given to EndDialog (kIdCancel when the
// dialog was closed without the procedure ending it, as when the application quits).
int DialogBoxFromTemplate(const DialogTemplate& dialogTemplate, WindowProc proc, std::intptr_t initParam,
                          QWidget* parent);
// Ends a dialog made here with `result`; false when `dialog` is not a dialog.
bool EndDialog(QWidget* dialog, int result);

// The handheld shell's dialog set-up: the done button, the size of its parent window (of the screen
// when it has none) and the input panel down.
void InitFullScreenDialog(QWidget* dialog);

}  // namespace ui
