/*
 * Connects the Today host's exported calls to one application object that lives as long as the
 * library is loaded. Its constructor makes the item and the options dialog from the resource
 * library; the exports then only check their arguments and forward to them. Work that needs the Qt
 * application waits until the first request for the window.
 */
#include "TermwiseToday.h"

#include <QPixmap>

#include <iterator>
#include <memory>

#include "DueListItem.h"
#include "Paths.h"
#include "TodayOptionsDlg.h"
#include "WindowStyles.h"

namespace {

constexpr unsigned kIconId = 102;
constexpr unsigned kTitleString = 65162;

// Template 500, "Termwise Today Options", in dialog units.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The order matters: UDS_AUTOBUDDY ties the up-down control to the control before it, so edit 1007
// must stay directly ahead of 1008. UDS_NOTHOUSANDS keeps separators out of the edit, where
// ParseDays would read "1,000" as 1.
const ui::DialogControlTemplate kOptionsControls[] = {
    {1001, ui::DialogControlKind::kCheckBox, u"Show Past Due", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 17, 18,
     64, 10},
    {1009, ui::DialogControlKind::kStatic, u"Days To Show: ", kChild | SS_RIGHT, 18, 32, 57, 8},
    {1007, ui::DialogControlKind::kEdit, nullptr, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 81, 28,
     32, 13},
    {1008, ui::DialogControlKind::kUpDown, nullptr,
     kChild | ui::UDS_SETBUDDYINT | ui::UDS_ALIGNRIGHT | ui::UDS_AUTOBUDDY | ui::UDS_ARROWKEYS |
         ui::UDS_HORZ | ui::UDS_NOTHOUSANDS,
     109, 28, 14, 14},
};
const ui::DialogTemplate kOptionsDialog = {today::kOptionsDialogId,
                                           u"Termwise Today Options",
                                           129,
                                           116,
                                           kOptionsControls,
                                           static_cast<unsigned>(std::size(kOptionsControls))};

// The library's application object: made when the library is loaded, destroyed when it is unloaded.
class TodayApp {
  public:
    TodayApp() {
        const CString folder = GetInstallationPath();
        // Without an installation folder m_resources stays null, and the item and the dialog are
        // still made.
        if (!folder.IsEmpty()) {
            m_resources = module::Load(folder + CString(module::MapFileName("\\TermwiseRes.dll")));
        }
        m_item = std::make_unique<CDueListItem>(nullptr, u"TermwiseTodayClass", u"TermwiseWnd");
        m_item->SetResourceLibrary(m_resources);
        m_item->SetFirstHeight(20);
        m_options = std::make_unique<CDueListOptionsDlg>(m_resources);
        m_options->SetTitle(module::LoadStringResource(m_resources, kTitleString));
    }
    ~TodayApp() {
        // The window goes first: its class and its texts go with the library.
        m_item.reset();
        m_options.reset();
        module::Free(m_resources);
    }

    // The icon needs the Qt application, which exists by the time the host asks for the window.
    CDueListItem& Item() {
        if (!m_iconLoaded) {
            // Set before loading, so an image that is missing is not tried again at each request.
            m_iconLoaded = true;
            QPixmap icon(QStringLiteral(":/TermwiseToday/ICON/%1").arg(kIconId));
            if (!icon.isNull()) icon = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_item->SetIcon(icon, 2, 0);
        }
        return *m_item;
    }
    CDueListOptionsDlg& Options() { return *m_options; }

  private:
    module::Handle m_resources = nullptr;
    std::unique_ptr<CDueListItem> m_item;
    std::unique_ptr<CDueListOptionsDlg> m_options;
    bool m_iconLoaded = false;
};

// Constructed while the library loads, before the host can call an export, so nothing in the
// constructor may rely on the Qt application.
TodayApp g_todayApp;

}  // namespace

QWidget* InitializeCustomItem(today::TodayListItem* item, QWidget* parent) {
    // Checked before Item() is called, so a disabled item does not even load the icon.
    if (!item || !parent || !item->enabled) return nullptr;
    return g_todayApp.Item().Create(parent);
}

std::intptr_t CustomItemOptionsDlgProc(QWidget* dialog, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    return g_todayApp.Options().DlgProc(dialog, message, wParam, lParam);
}

const ui::DialogTemplate* ModuleDialogTemplate(unsigned id) {
    // The host gets a pointer to static data, valid until the library is unloaded and not to be
    // freed.
    return id == today::kOptionsDialogId ? &kOptionsDialog : nullptr;
}
