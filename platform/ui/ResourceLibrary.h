// The program's resource library (TermwiseRes) as the source of its menus, toolbar buttons and
// pictures. The library is loaded by its owner; this only reads from it.
#pragma once

#include <vector>

#include "CommandBar.h"
#include "Commands.h"
#include "Module.h"
#include "Resources.h"
#include "TermwiseRes.h"

namespace ui {

// The description of a menu of the resource library's format.
MenuDesc MenuDescFromResource(const TermwiseResMenu& menu);

class ResourceLibrary : public ResourceModule {
  public:
    // Reads from `library` (a handle of module::Load, not owned; null: a library with nothing in it).
    explicit ResourceLibrary(module::Handle library);

    // The one reader of `library` in this process: pictures remember which module they came from, so
    // the reader of a library stays the same object while that library is loaded. The reference stays
    // valid until the next call with another handle.
    static const ResourceLibrary& Of(module::Handle library);

    // Pictures of the library ("IMAGE", "BITMAP").
    std::optional<QByteArray> FindResource(unsigned id, const CString& type) const override;
    // The library's type "<type>@2X" ("IMAGE@2X").
    std::optional<QByteArray> FindResourceForScale2(unsigned id, const CString& type) const override;

    // Menu `id`; false (and `menu` untouched) when the library has no such menu.
    bool LoadMenu(unsigned id, MenuDesc* menu) const;

    // The buttons of toolbar `id`, each with its cell of the toolbar's bitmap as its picture (the
    // background grey 192, 192, 192 left out); false (and `buttons` untouched) when there is no such
    // toolbar. A missing bitmap leaves the buttons without pictures.
    bool LoadToolbar(unsigned id, std::vector<CommandBar::Button>* buttons) const;

  private:
    TermwiseRes_MenuFn m_menu = nullptr;
    TermwiseRes_ToolbarFn m_toolbar = nullptr;
    TermwiseRes_ImageFn m_image = nullptr;
};

}  // namespace ui
