// TermwiseRes: the resource library of the package. Every user-visible text, the menu bars and toolbar
// of the program, the common dialog template and the splash picture, looked up by number.
//
// The library holds no state and needs nothing but the C library: it can be linked, or loaded at run
// time (dlopen "libTermwiseRes.so", then dlsym the names below; the *Fn typedefs give their types).
// Everything it hands out is constant data inside the library: valid while the library is loaded,
// never to be freed or written by the caller. Every function may be called from any thread.
//
// What the library holds (texts and menus are edited in strings.txt and menus.txt beside this file):
//   Strings   32836 and 65008..65219 (every number the program, the data library and the Today item
//             use); 65193 is a spare message for a failed backup copy.
//   Menus     128  main window, no course chosen      148  main window, a course chosen
//             139  course dialog                      152  instructor dialog, one course
//             153  instructor dialog, all instructors 154  coursework dialog
//   Toolbar   128  main window (pictures: BITMAP 128, cells of 16 x 16 on RGB(192,192,192), the
//                  background colour to leave out when drawing)
//   Images    IMAGE 101  splash picture, JPEG, 240 x 320
//             IMAGE@2X 101  the splash picture for scale 2, JPEG, 480 x 640
//             BITMAP 128 toolbar strip, BMP
//   Dialogs   135  the common dialog template, empty
#pragma once

#ifdef __cplusplus
#define TERMWISE_RES_EXTERN_C extern "C"
#else
#include <uchar.h>
#define TERMWISE_RES_EXTERN_C
#endif

#define TERMWISE_RES_API TERMWISE_RES_EXTERN_C __attribute__((visibility("default")))

// Version of this interface; a caller built against a later version can refuse an older library.
#define TERMWISE_RES_API_VERSION 1u
TERMWISE_RES_API unsigned int TermwiseRes_ApiVersion(void);

// ---- Strings ----

// The text of string `id`, UTF-16 and null-terminated, or null when the library has no such string.
// A text that callers use as a printf-style format holds exactly the placeholders they pass, in order.
TERMWISE_RES_API const char16_t* TermwiseRes_String(unsigned int id);

// ---- Menus ----

// Kinds of menu entry.
#define TERMWISE_RES_MENU_ITEM 0u       // issues `command` when chosen
#define TERMWISE_RES_MENU_POPUP 1u      // opens the entries children[0 .. childCount)
#define TERMWISE_RES_MENU_SEPARATOR 2u  // a line between groups; no text, no command
// Flags of a menu entry.
#define TERMWISE_RES_MENU_CHECKABLE 1u  // an item that shows a check mark while its option is on

struct TermwiseResMenuItem {
    unsigned int kind;                           // TERMWISE_RES_MENU_ITEM, _POPUP or _SEPARATOR
    unsigned int flags;                          // TERMWISE_RES_MENU_CHECKABLE or 0
    unsigned int command;                        // command number of an item; 0 otherwise
    const char16_t* text;                        // UTF-16, null-terminated; null for a separator
    const struct TermwiseResMenuItem* children;  // entries of a popup, in order; null otherwise
    unsigned int childCount;                     // number of entries of a popup; 0 otherwise
};

// A menu bar: its top-level entries, in order (usually popups).
struct TermwiseResMenu {
    unsigned int id;
    const struct TermwiseResMenuItem* items;
    unsigned int count;
};

// Menu `id`, or null when the library has no such menu. Texts are plain: no mnemonic markers.
TERMWISE_RES_API const struct TermwiseResMenu* TermwiseRes_Menu(unsigned int id);

// ---- Toolbars ----

// One toolbar button. A separator has command 0 and no picture.
struct TermwiseResToolButton {
    unsigned int command;  // command number the button issues; 0 for a separator
    unsigned int image;    // cell of the toolbar's bitmap, counted from 0 at the left
    const char16_t* tip;   // tool tip, UTF-16; null for a separator
};

struct TermwiseResToolbar {
    unsigned int id;         // also the number of its "BITMAP" image: one row of equal cells
    unsigned int cellWidth;  // pixels of one cell of that bitmap
    unsigned int cellHeight;
    const struct TermwiseResToolButton* buttons;
    unsigned int count;
};

// Toolbar `id`, or null when the library has no such toolbar.
TERMWISE_RES_API const struct TermwiseResToolbar* TermwiseRes_Toolbar(unsigned int id);

// ---- Images ----

// The bytes of image `id` of resource type `type` ("IMAGE": a JPEG or PNG file, "BITMAP": a BMP
// file), or null when there is none; *size receives the byte count (0 when null is returned; size
// may be null). Types compare ignoring ASCII case.
TERMWISE_RES_API const unsigned char* TermwiseRes_Image(const char* type, unsigned int id,
                                                        unsigned int* size);

// ---- Dialog templates ----

// A dialog template. The program's dialogs share one template that holds no controls: each dialog
// creates its controls in code and sizes itself over the main window.
struct TermwiseResDialog {
    unsigned int id;
    unsigned int controlCount;  // controls of the template; 0 for the common template
};

// Dialog template `id`, or null when the library has no such template.
TERMWISE_RES_API const struct TermwiseResDialog* TermwiseRes_Dialog(unsigned int id);

// ---- Types for run-time binding (dlsym) ----
typedef unsigned int (*TermwiseRes_ApiVersionFn)(void);
typedef const char16_t* (*TermwiseRes_StringFn)(unsigned int id);
typedef const struct TermwiseResMenu* (*TermwiseRes_MenuFn)(unsigned int id);
typedef const struct TermwiseResToolbar* (*TermwiseRes_ToolbarFn)(unsigned int id);
typedef const unsigned char* (*TermwiseRes_ImageFn)(const char* type, unsigned int id, unsigned int* size);
typedef const struct TermwiseResDialog* (*TermwiseRes_DialogFn)(unsigned int id);
