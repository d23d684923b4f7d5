// The Copy, Cut and Paste pop-up menu that the edits offer on tap-and-hold. Its texts are fixed.
#pragma once

#include <functional>

class QMenu;
class QPoint;
class QWidget;

inline constexpr int kCmdCopy = 1025;
inline constexpr int kCmdPaste = 1026;
inline constexpr int kCmdCut = 1027;

// True when the clipboard holds text.
bool ClipboardHasText();

// Pops up, at `globalPos`, a menu owned by `owner` with "Copy" and "Cut" when `hasSelection` and
// "Paste" when `canPaste`; a chosen entry calls `onCommand` with its command id. Returns the menu
// (deleted when it closes), or null when it would be empty.
QMenu* PopupClipboardMenu(QWidget* owner, const QPoint& globalPos, bool hasSelection, bool canPaste,
                          std::function<void(int)> onCommand);
