// The in-memory list rules every dialog with an inline editor shares (meeting times, textbooks,
// coursework types): an item's identifier is its record's, 0 while not stored, kAllBits while an
// editor creates it.
#pragma once

#include <utility>
#include <vector>

#include "Types.h"

// Takes the editor's item back: one carrying kAllBits is appended with identifier 0; any other
// replaces the item at `selected` (nothing when `selected` is out of range). Returns the index of the
// item changed or appended, -1 when nothing changed.
template <auto IdMember, typename Item>
int ApplyEditedItem(std::vector<Item>& items, int selected, const Item& edited) {
    if (edited.*IdMember == kAllBits) {
        items.push_back(edited);
        items.back().*IdMember = 0;
        return static_cast<int>(items.size()) - 1;
    }
    if (selected < 0 || selected >= static_cast<int>(items.size())) return -1;
    items[static_cast<std::size_t>(selected)] = edited;
    return selected;
}

// Removes the item at `index`; a stored item's identifier goes to `deleted`, so saving deletes its
// record. FALSE when `index` is out of range.
template <auto IdMember, typename Item>
BOOL RemoveEditedItem(std::vector<Item>& items, std::vector<DWORD>& deleted, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return FALSE;
    const DWORD id = items[static_cast<std::size_t>(index)].*IdMember;
    if (id != 0 && id != kAllBits) deleted.push_back(id);
    items.erase(items.begin() + index);
    return TRUE;
}

// Swaps the item at `index` with its neighbour `delta` (-1 up, +1 down) places away. Returns the
// moved item's new index, or -1 (nothing moved) when either place is out of range.
template <typename Item>
int MoveEditedItem(std::vector<Item>& items, int index, int delta) {
    const int other = index + delta;
    const int count = static_cast<int>(items.size());
    if (index < 0 || index >= count || other < 0 || other >= count) return -1;
    std::swap(items[static_cast<std::size_t>(index)], items[static_cast<std::size_t>(other)]);
    return other;
}
