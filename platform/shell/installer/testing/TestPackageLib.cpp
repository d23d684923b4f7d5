// A setup and self-registering library for the installer's tests: every entry point appends its name
// to "calls.txt" in the device root, so a test can read back what was called in which order.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
void Record(const char* call) {
    const char* root = std::getenv("TERMWISE_ROOT");
    std::ofstream(std::string(root ? root : ".") + "/calls.txt", std::ios::app) << call << "\n";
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
__attribute__((visibility("default"))) int DllUnregisterServer() {
    Record("DllUnregisterServer");
    return 0;
}
}
