/*
 * Turns the plain C tables and bytes a library exports into menu descriptions, toolbar buttons and
 * image data. The constructor looks up three exported functions once, and each lookup later tests
 * its pointer, so a missing export reads as a missing resource. Toolbar pictures come through the
 * same lookup as other images, then are decoded and cut into cells.
 */
#include "ResourceLibrary.h"

#include <QImage>
#include <QPixmap>

#include <memory>

namespace ui {

namespace {

MenuItemDesc ItemFromResource(const TermwiseResMenuItem& item) {
    switch (item.kind) {
        case TERMWISE_RES_MENU_SEPARATOR:
            return MenuItemDesc::Separator();
        case TERMWISE_RES_MENU_POPUP: {
            MenuItemDesc popup(CString(item.text));
            // Recursion carries submenus to any depth. A null `children` gives an empty popup
            // whatever the count says.
            for (unsigned i = 0; i < item.childCount && item.children; ++i)
                popup.children.push_back(ItemFromResource(item.children[i]));
            return popup;
        }
        // Kinds other than separator and popup become commands.
        default:
            return MenuItemDesc(CString(item.text), static_cast<int>(item.command), {},
                                (item.flags & TERMWISE_RES_MENU_CHECKABLE) != 0);
    }
}

// Cells lie side by side in one row: with a width of 16, cell 2 covers x from 32 to 47. The
// conversion to ARGB32 gives each pixel the 32 bits the loop reads and an alpha channel to clear.
QIcon CellIcon(const QImage& strip, int cell, int width, int height) {
    QImage image = strip.copy(cell * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
    const QRgb background = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is masked off, so only the colour 0xC0C0C0 is compared; 0 is fully
            // transparent.
            if ((line[x] & 0x00FFFFFF) == (background & 0x00FFFFFF)) line[x] = 0;
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

const ResourceLibrary& ResourceLibrary::Of(module::Handle library) {
    static module::Handle s_handle = nullptr;
    static std::unique_ptr<ResourceLibrary> s_reader;
    // The test of `s_reader` matters for a first call with a null handle, which equals the initial
    // `s_handle` and would otherwise dereference an empty pointer. Another handle destroys the
    // previous reader.
    if (!s_reader || library != s_handle) {
        s_reader = std::make_unique<ResourceLibrary>(library);
        s_handle = library;
    }
    return *s_reader;
}

MenuDesc MenuDescFromResource(const TermwiseResMenu& menu) {
    MenuDesc desc;
    for (unsigned i = 0; i < menu.count && menu.items; ++i) desc.push_back(ItemFromResource(menu.items[i]));
    return desc;
}

ResourceLibrary::ResourceLibrary(module::Handle library)
    : m_menu(reinterpret_cast<TermwiseRes_MenuFn>(module::Symbol(library, "TermwiseRes_Menu"))),
      m_toolbar(reinterpret_cast<TermwiseRes_ToolbarFn>(module::Symbol(library, "TermwiseRes_Toolbar"))),
      m_image(reinterpret_cast<TermwiseRes_ImageFn>(module::Symbol(library, "TermwiseRes_Image"))) {}

std::optional<QByteArray> ResourceLibrary::FindResource(unsigned id, const CString& type) const {
    if (!m_image) return std::nullopt;
    unsigned size = 0;
    const std::string typeName = type.ToUtf8();
    const unsigned char* bytes = m_image(typeName.c_str(), id, &size);
    if (!bytes) return std::nullopt;
    // This constructor copies the bytes, so the result does not depend on the library's memory.
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

std::optional<QByteArray> ResourceLibrary::FindResourceForScale2(unsigned id, const CString& type) const {
    return FindResource(id, type + CString(u"@2X"));
}

bool ResourceLibrary::LoadMenu(unsigned id, MenuDesc* menu) const {
    const TermwiseResMenu* found = m_menu ? m_menu(id) : nullptr;
    if (!found) return false;
    *menu = MenuDescFromResource(*found);
    return true;
}

bool ResourceLibrary::LoadToolbar(unsigned id, std::vector<CommandBar::Button>* buttons) const {
    const TermwiseResToolbar* bar = m_toolbar ? m_toolbar(id) : nullptr;
    if (!bar) return false;
    QImage strip;
    // The bitmap is found under the toolbar's own id.
    if (const std::optional<QByteArray> bitmap = FindResource(id, u"BITMAP")) strip = DecodeImage(*bitmap);
    std::vector<CommandBar::Button> result;
    for (unsigned i = 0; i < bar->count && bar->buttons; ++i) {
        const TermwiseResToolButton& button = bar->buttons[i];
        // Command 0 adds a default-constructed button. Pictures are chosen by each button's
        // `image`, not its position, so such an entry does not shift the cells of those after it.
        if (button.command == 0) {
            result.emplace_back();
            continue;
        }
        QIcon icon;
        if (!strip.isNull())
            icon = CellIcon(strip, static_cast<int>(button.image), static_cast<int>(bar->cellWidth),
                            static_cast<int>(bar->cellHeight));
        result.emplace_back(static_cast<int>(button.command), icon, CString(button.tip));
    }
    *buttons = std::move(result);
    return true;
}

}  // namespace ui
