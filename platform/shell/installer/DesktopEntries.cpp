/*
 * Builds the pieces of an XDG desktop integration as paths and text; nothing here touches the
 * disk. XdgDataHome picks the base folder from the environment on each call, and the icon and
 * launcher paths are joined onto it. DesktopEntryText escapes its values itself but does not
 * filter them, so names and texts have to pass IsDesktopName and IsDesktopText first, as the
 * package parser makes sure.
 */
#include "DesktopEntries.h"

#include <cstdlib>

namespace installer {

namespace fs = std::filesystem;

namespace {

// One argument of an Exec line: in double quotes, with the characters the quoting reserves escaped,
// then "%" doubled as field codes want, then backslashes doubled as every string of an entry wants.
std::string ExecArgument(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    // A second pass, because it must also double the backslashes the first one added: "$" becomes
    // "\$" there and "\\$" here.
    for (char c : quoted) {
        if (c == '%') out += '%';
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// A plain string value of an entry: backslashes doubled.
std::string EntryString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

fs::path XdgDataHome() {
    // A relative value counts as unset, and so does an empty one.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute()) return data;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
    return {};
}

fs::path IconTarget(const IconEntry& icon) {
    // With no data home this would be a relative path, so callers check XdgDataHome() for empty
    // before they use a target.
    const fs::path theme = XdgDataHome() / "icons" / "hicolor";
    if (icon.size == 0) return theme / "scalable" / "apps" / (icon.name + ".svg");
    const std::string size = std::to_string(icon.size);
    return theme / (size + "x" + size) / "apps" / (icon.name + ".png");
}

fs::path LauncherTarget(const LauncherEntry& launcher) {
    return XdgDataHome() / "applications" / (launcher.id + ".desktop");
}

std::string DesktopEntryText(const LauncherEntry& launcher, const fs::path& program, const fs::path& root) {
    std::string exec = ExecArgument(program.string());
    // "env" sets the variable for this one start; the whole assignment is quoted as one argument,
    // so a root with spaces stays together.
    if (!root.empty()) exec = "env " + ExecArgument("TERMWISE_ROOT=" + root.string()) + " " + exec;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=" +
           EntryString(launcher.name) +
           "\n"
           "Comment=" +
           EntryString(launcher.comment) +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "TryExec=" +
           EntryString(program.string()) +
           "\n"
           "Icon=" +
           EntryString(launcher.icon) +
           "\n"
           "Terminal=false\n"
           "Categories=Education;\n"
           "StartupWMClass=" +
           EntryString(program.filename().string()) + "\n";
}

bool IsDesktopName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

bool IsDesktopText(const std::string& text) {
    if (text.empty()) return false;
    // The cast keeps UTF-8 text valid: where char is signed, bytes from 0x80 up would be negative
    // and count as control characters. Refusing a line break keeps a text from starting another
    // key in the entry.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace installer
