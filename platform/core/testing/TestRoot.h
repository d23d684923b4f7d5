// A fresh, empty device root for tests.
#pragma once

#include <filesystem>
#include <string>

namespace termwise_testing {

// Makes a new temporary folder, points $TERMWISE_ROOT at it, and removes it when destroyed.
class ScopedTestRoot {
  public:
    ScopedTestRoot();
    ~ScopedTestRoot();
    ScopedTestRoot(const ScopedTestRoot&) = delete;
    ScopedTestRoot& operator=(const ScopedTestRoot&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    bool m_hadPrevious = false;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The folder the build puts its programs and libraries in ($TERMWISE_BUILD_DIR overrides it).
std::filesystem::path BuildDir();

}  // namespace termwise_testing
