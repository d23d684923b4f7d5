// Launcher entries and icons of an installed package on a freedesktop desktop: a ".desktop" entry in
// <XDG data home>/applications for each launcher, and each icon in the hicolor theme of
// <XDG data home>/icons, so that the desktop's menus and docks show and start the program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace installer {

struct IconEntry {
    std::string name;  // the icon's name in the theme ("termwise")
    int size = 0;      // pixels of each side; 0 for the scalable (SVG) picture
    std::string file;  // the picture, a file of the package folder
};

struct LauncherEntry {
    std::string id;       // the entry's file name without ".desktop"
    std::string program;  // a file of the package, started from the installation folder
    std::string icon;     // the name of one of the package's icons
    std::string name;     // "Name" of the entry
    std::string comment;  // "Comment" of the entry
};

// $XDG_DATA_HOME when it is set to an absolute path, else ~/.local/share; empty when neither is known.
std::filesystem::path XdgDataHome();

// Where the icon and the launcher go below XdgDataHome().
std::filesystem::path IconTarget(const IconEntry& icon);
std::filesystem::path LauncherTarget(const LauncherEntry& launcher);

// The text of the launcher's ".desktop" entry starting `program` (an absolute path). With `root` not
// empty, the program is started with TERMWISE_ROOT set to it, so that it finds the device root it was
// installed into.
std::string DesktopEntryText(const LauncherEntry& launcher, const std::filesystem::path& program,
                             const std::filesystem::path& root);

// A name a theme icon or a desktop entry may have: letters, digits, ".", "_" and "-", not starting with
// ".". Texts of an entry: not empty and without control characters.
bool IsDesktopName(const std::string& name);
bool IsDesktopText(const std::string& text);

}  // namespace installer
