// The package installer: installs a staged package folder into the device root and removes it again.
//
// A package folder holds the files to install and "package.txt", one directive per line, fields
// separated by tabs ('#' starts a comment line):
//
//   package   <name>                       the package's name
//   file      <file name>                  a file to install into the installation folder
//   setup     <file name>                  the setup library (one of the files), optional
//   selfreg   <file name>                  a self-registering library (one of the files), optional
//   reg       HKCU|HKLM  <key>  <value>  sz|dword  <data>
//                                          a registry value the installation writes; in sz data,
//                                          {InstallDir} is the installation folder and {Root} the
//                                          device root
//   icon      <name>  <size>|scalable  <file>
//                                          a picture of the package (PNG of size x size pixels, or
//                                          SVG) installed as icon <name> of the user's hicolor theme
//   launcher  <id>  <program>  <icon>  <name>  <comment>
//                                          a desktop entry <id>.desktop in the user's applications
//                                          folder that starts <program> (one of the files) of the
//                                          installation folder in this device root, with icon <icon>
//
// Install and remove first ask a running program (the top-level window titled "Termwise") to close and
// wait for its process to end, at most 10 s; when it stays they fail and change nothing.
//
// Install: validate the whole package first (nothing is changed when it is incomplete), the setup
// library's Install_Init, copy the files (each written beside its target and renamed over it), write
// the registry values, DllRegisterServer of each self-registering library, the icons and launcher
// entries (DesktopEntries.h), Install_Exit. Installing over an installed package replaces the files and
// keeps the database. Remove is the reverse: Uninstall_Init, DllUnregisterServer, delete the files, the
// registry values, the icons and the launcher entries, Uninstall_Exit; before any of it, each
// self-registering library that exports "DllCanUnregisterServer" is asked whether its unregistration
// can go ahead (0: yes), so a refusal changes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DesktopEntries.h"

namespace installer {

struct RegistryEntry {
    bool localMachine = false;  // HKLM, else HKCU
    std::string key;
    std::string value;
    bool isNumber = false;
    std::string data;          // as written in package.txt, before placeholders are filled in
    std::uint32_t number = 0;  // a dword's value, checked when the description was read
};

struct PackageDescription {
    std::string name;
    std::vector<std::string> files;
    std::string setupLibrary;  // empty when the package has none
    std::vector<std::string> selfRegistering;
    std::vector<RegistryEntry> registry;
    std::vector<IconEntry> icons;
    std::vector<LauncherEntry> launchers;
};

// Reads and checks the package description of `folder`: every line is known, names are plain file
// names, registry keys are key paths, dwords are numbers from 0 to 4294967295 (decimal, or hex after
// "0x"), the setup and self-registering libraries and the launchers' programs are among the files, a
// launcher's icon is one of the icons, icon sizes are 16 to 1024 and, with `requireFiles`, every listed
// file and icon picture exists there as a regular file. False with *error naming the file and line
// otherwise.
bool ReadPackage(const std::filesystem::path& folder, PackageDescription* package, std::string* error,
                 bool requireFiles = true);

enum class InstallResult { kInstalled, kUpToDate, kFailed };

// Installs the package of `folder` into device::InstallFolder(). With `onlyIfChanged`, an installation
// of this same package that ended successfully and whose files are all still there is left alone
// (kUpToDate). The first failing step (a copy, a registry value, a self-registration) ends the
// installation with kFailed and *error naming it; the package digest is written only after every step
// succeeded. A package refused before any change leaves the device root as it was.
InstallResult Install(const std::filesystem::path& folder, bool onlyIfChanged, std::string* error);

// Removes the installed package; files already gone (the upgrade library deletes itself after its one
// run) are passed over. False with *error when no package is installed, when a self-registering library
// refuses beforehand (nothing is changed), when a self-unregistration fails (the files, the registry
// values and the installed description stay), or when a file or a registry value could not be removed
// (the first failure is named; the installed description stays, so the removal can be run again).
bool Remove(std::string* error);

}  // namespace installer
