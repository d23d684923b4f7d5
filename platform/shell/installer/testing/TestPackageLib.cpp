// A setup and self-registering library for the installer's tests: every entry point appends its name
// to "calls.txt" in the device root, so a test can read back what was called in which order. A file
// "refuse.txt" in the device root makes DllCanUnregisterServer refuse, "fail.txt" DllUnregisterServer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::string Root() {
    const char* root = std::getenv("TERMWISE_ROOT");
    return root ? root : ".";
}
void Record(const char* call) {
    std::ofstream(Root() + "/calls.txt", std::ios::app) << call << "\n";
}
int FailsWith(const char* file) {
    return std::filesystem::exists(Root() + "/" + file) ? 1 : 0;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int Install_Init(void*, int, int previouslyInstalled,
                                                        const char16_t*) {
    Record(previouslyInstalled ? "Install_Init again" : "Install_Init");
    return 0;
}
__attribute__((visibility("default"))) int Install_Exit(void*, const char16_t*, std::uint32_t,
                                                        std::uint32_t failedFiles, std::uint32_t,
                                                        std::uint32_t, std::uint32_t) {
    Record(failedFiles ? "Install_Exit failed" : "Install_Exit");
    return 0;
}
__attribute__((visibility("default"))) int Uninstall_Init(void*, const char16_t*) {
    Record("Uninstall_Init");
    return 0;
}
__attribute__((visibility("default"))) int Uninstall_Exit(void*) {
    Record("Uninstall_Exit");
    return 0;
}
__attribute__((visibility("default"))) int DllRegisterServer() {
    Record("DllRegisterServer");
    return 0;
}
__attribute__((visibility("default"))) int DllCanUnregisterServer() {
    Record("DllCanUnregisterServer");
    return FailsWith("refuse.txt");
}
__attribute__((visibility("default"))) int DllUnregisterServer() {
    Record("DllUnregisterServer");
    return FailsWith("fail.txt");
}
}
