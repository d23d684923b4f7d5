// Message boxes from code that links no user interface (the data library). The program installs a hook
// that shows a real box; without one the text goes to standard error.
#pragma once

#include "CString.h"

// Button and icon style bits, as the handheld numbers them.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconQuestion = 0x20;
// The second button (No, or Cancel) answers Enter: for questions whose Yes deletes something.
inline constexpr unsigned kMbDefButton2 = 0x100;

// Answers, as the handheld numbers them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

using MessageBoxHook = int (*)(const CString& text, const CString& caption, unsigned style);

// Installs the hook (null removes it) and returns the one it replaced.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows the message through the hook; without one writes "caption: text" to standard error and
// answers kIdOk.
int ShowMessageBox(const CString& text, const CString& caption, unsigned style);
