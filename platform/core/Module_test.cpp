/*
 * Checks the name mapping as a plain table, and loading, symbol lookup and string resources
 * against real libraries. Most loads use a small test library that must lie in the test program's
 * own folder; the C library stands for one that only the loader's search finds. Handles that were
 * opened are freed at the end of each test.
 */
#include "Module.h"

#include <dlfcn.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Has no slash, so loading it by this name takes the lookup beside the program.
constexpr const char* kTestLibrary = "libTermwiseCoreTestModule.so";

// The build puts the test library beside the test program.
std::filesystem::path ProgramFolder() {
    // This overload throws on failure, so a broken lookup fails the test instead of yielding an
    // empty folder.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

TEST(ModuleTest, MapsHandheldFileNames) {
    // Besides plain names, the rows cover mixed separators, an extension on a folder, a name that
    // is nothing but an extension, and "a.dllx", whose last four characters are "dllx" and so
    // match nothing.
    struct Case {
        const char* windows;
        const char* mapped;
    } cases[] = {
        {"TermwiseRes.dll", "libTermwiseRes.so"},
        {"TermwiseUpgrade.DLL", "libTermwiseUpgrade.so"},
        {"Termwise.exe", "Termwise"},
        {"PegHelp.EXE", "PegHelp"},
        {"\\Windows\\PegHelp.exe", "/Windows/PegHelp"},
        {"/opt/Program Files/Termwise\\TermwiseRes.dll", "/opt/Program Files/Termwise/libTermwiseRes.so"},
        {"Folder.dll\\Termwise.htm", "Folder.dll/Termwise.htm"},
        {"\\GradeScales.txt", "/GradeScales.txt"},
        {"Termwise.htm", "Termwise.htm"},
        {".dll", ".dll"},
        {"a.dllx", "a.dllx"},
        {"", ""},
    };
    // The input is streamed so that a failure names its row.
    for (const Case& c : cases) EXPECT_EQ(module::MapFileName(c.windows), c.mapped) << c.windows;
}

TEST(ModuleTest, BareNameIsFoundBesideTheProgram) {
    module::Handle library = module::Load(CString(kTestLibrary));
    ASSERT_NE(library, nullptr) << module::LastError();
    auto add = reinterpret_cast<int (*)(int, int)>(module::Symbol(library, "TestModule_Add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    // dladdr reports the file that holds the function's address, which proves the copy beside the
    // program was loaded and not another one from the search path.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(add), &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname), ProgramFolder() / kTestLibrary);

    EXPECT_EQ(module::Symbol(library, "NoSuchExport"), nullptr);
    // Symbol cleared the text on entry, so a message here belongs to the failed lookup.
    EXPECT_NE(module::LastError(), "");
    module::Free(library);
}

TEST(ModuleTest, PathsAndLoaderSearchPathWork) {
    // The full path contains slashes, so Load passes it to dlopen unchanged.
    module::Handle byPath = module::Load((ProgramFolder() / kTestLibrary).string());
    EXPECT_NE(byPath, nullptr) << module::LastError();
    module::Free(byPath);
    module::Handle system = module::Load("libc.so.6");  // not beside the program: the loader finds it
    EXPECT_NE(system, nullptr) << module::LastError();
    module::Free(system);
}

TEST(ModuleTest, MissingLibrariesAndSymbolsGiveNull) {
    EXPECT_EQ(module::Load("libNoSuchTermwiseLibrary.so"), nullptr);
    EXPECT_NE(module::LastError(), "");
    EXPECT_EQ(module::Load("/no/such/folder/libX.so"), nullptr);
    // An empty name is refused before dlopen, which on Linux would return a handle to the main
    // program for it.
    EXPECT_EQ(module::Load(""), nullptr);
    EXPECT_EQ(module::Symbol(nullptr, "TestModule_Add"), nullptr);
    module::Free(nullptr);
}

TEST(ModuleTest, LoadsStringResources) {
    module::Handle library = module::Load(kTestLibrary);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(module::LoadStringResource(library, 1), CString(u"Termwise"));
    // The book emoji lies outside the basic plane and takes two UTF-16 units, so this also checks
    // that surrogate pairs survive.
    EXPECT_EQ(module::LoadStringResource(library, 57), CString(u"Kurs «Ünïcode» 📚"));
    // The library opens and has the export, but id 2 has no string; the next two cases give the
    // same empty result for a null handle and a missing export.
    EXPECT_EQ(module::LoadStringResource(library, 2), CString());
    EXPECT_EQ(module::LoadStringResource(nullptr, 1), CString());
    module::Handle libc = module::Load("libc.so.6");  // a library without the string export
    EXPECT_EQ(module::LoadStringResource(libc, 1), CString());
    module::Free(libc);
    module::Free(library);
}

}  // namespace
