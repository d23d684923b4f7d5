#include "Setup.h"

#include "CString.h"
#include "Registry.h"
#include "WindowMessages.h"

namespace {

constexpr const char16_t* kProgramTitle = u"Termwise";
constexpr const char16_t* kHelpTitle = u"Help";
constexpr const char16_t* kTodayItemKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Termwise";
constexpr const char16_t* kApplicationKey = u"Software\\Apps\\Brightmoor Termwise";

// No window of that title is the usual case, so the result is not looked at.
void CloseWindowByTitle(const char16_t* title) {
    winmsg::CloseWindowByTitle(CString(title));
}

// A process that does not answer is passed over by the broadcast itself.
void RefreshTodayScreen() {
    winmsg::BroadcastMessage(winmsg::kWmWinIniChange, setup::kTodayReload, 0);
}

// The key may already be gone (removed twice, or never registered); either way it is gone afterwards.
void DeleteLocalMachineKey(const char16_t* path) {
    registry::DeleteKey(registry::Hive::kLocalMachine, CString(path));
}

int CloseProgramAndUnregister() {
    CloseWindowByTitle(kProgramTitle);
    DeleteLocalMachineKey(kTodayItemKey);
    RefreshTodayScreen();
    CloseWindowByTitle(kHelpTitle);
    return 0;
}

}  // namespace

int Install_Init(void*, int, int, const char16_t*) {
    return CloseProgramAndUnregister();
}

int Install_Exit(void*, const char16_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {
    RefreshTodayScreen();
    return 0;
}

int Uninstall_Init(void*, const char16_t*) {
    return CloseProgramAndUnregister();
}

int Uninstall_Exit(void*) {
    DeleteLocalMachineKey(kApplicationKey);
    return 0;
}
