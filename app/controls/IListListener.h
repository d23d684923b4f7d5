// How an owner-drawn list reports to its owner. `listId` is the id the list was created with.
#pragma once

#include "Types.h"

class IListListener {
  public:
    // The selection became `index` (-1: none); `byUser` is nonzero for a tap or drag, zero when the
    // owner set it or a recompute cleared it.
    virtual void OnSelChange(int index, BOOL byUser, int listId) = 0;
    // The user double-tapped (or pressed Return on) the list; `index` is the selected row or -1.
    virtual void OnItemActivate(int index, int listId) = 0;
    // The user asked for a context menu (tap-and-hold) over the list; `index` is the selected row
    // (already reported through OnSelChange), x and y are screen coordinates.
    virtual void OnContextMenu(int index, int x, int y, int listId) = 0;

  protected:
    ~IListListener() = default;
};
