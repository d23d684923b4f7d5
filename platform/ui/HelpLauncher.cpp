/*
 * Looks for the viewer in two folders and starts it detached, unless a replacement launcher is
 * set; that one takes the whole call, so no search happens.
 */
#include "HelpLauncher.h"

#include <unistd.h>

#include <QProcess>
#include <QStringList>

#include <system_error>

#include "DeviceRoot.h"
#include "Module.h"
#include "QtText.h"

namespace ui {

namespace {

HelpLauncher& Launcher() {
    static HelpLauncher launcher;
    return launcher;
}

bool IsProgram(const std::filesystem::path& path) {
    // The error_code overload returns false for a missing path instead of throwing. Directories
    // can carry execute permission too, hence the regular file test.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::filesystem::path FindHelpViewer() {
    const std::string name = module::MapFileName("PegHelp.exe");
    std::error_code error;
    // If the link cannot be read, the search goes on to the installation folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / name;
        if (IsProgram(beside)) return beside;
    }
    const std::filesystem::path installed = device::InstallFolder() / name;
    if (IsProgram(installed)) return installed;
    return {};
}

bool StartHelpViewer(const CString& commandLine) {
    if (Launcher()) return Launcher()(commandLine);
    const std::filesystem::path viewer = FindHelpViewer();
    if (viewer.empty()) return false;
    // A list of one element, so spaces do not split the command line.
    return QProcess::startDetached(QString::fromStdString(viewer.string()), {ToQString(commandLine)});
}

void SetHelpLauncher(HelpLauncher launcher) {
    Launcher() = std::move(launcher);
}

}  // namespace ui
