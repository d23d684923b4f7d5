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
//
// Install: validate the whole package first (nothing is changed when it is incomplete), the setup
// library's Install_Init, copy the files (each written beside its target and renamed over it), write
// the registry values, DllRegisterServer of each self-registering library, Install_Exit. Installing over
// an installed package replaces the files and keeps the database. Remove is the reverse:
// Uninstall_Init, DllUnregisterServer, delete the files and the registry values, Uninstall_Exit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace installer {

struct RegistryEntry {
    bool localMachine = false;  // HKLM, else HKCU
    std::string key;
    std::string value;
    bool isNumber = false;
    std::string data;  // as written in package.txt, before placeholders are filled in
};

struct PackageDescription {
    std::string name;
    std::vector<std::string> files;
    std::string setupLibrary;                 // empty when the package has none
    std::vector<std::string> selfRegistering;
    std::vector<RegistryEntry> registry;
};

// Reads and checks the package description of `folder`: every listed file exists there as a regular
// file, names are plain file names, the setup and self-registering libraries are among the files. False
// with *error set otherwise.
bool ReadPackage(const std::filesystem::path& folder, PackageDescription* package, std::string* error);

enum class InstallResult { kInstalled, kUpToDate, kFailed };

// Installs the package of `folder` into device::InstallFolder(). With `onlyIfChanged`, an installation
// whose files are byte for byte those of the package is left alone (kUpToDate). *error says why on
// kFailed; a package refused before any change leaves the device root as it was.
InstallResult Install(const std::filesystem::path& folder, bool onlyIfChanged, std::string* error);

// Removes the installed package. False with *error when no package is installed.
bool Remove(std::string* error);

}  // namespace installer
