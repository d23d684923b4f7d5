/*
 * Redirects $TERMWISE_ROOT for the lifetime of one object: the constructor saves the old value and
 * makes the folder, and the destructor undoes both. The variable belongs to the whole process, so
 * nested roots must end in reverse order.
 */
#include "TestRoot.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace termwise_testing {

ScopedTestRoot::ScopedTestRoot() {
    if (const char* previous = std::getenv("TERMWISE_ROOT")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    // temp_directory_path fails when $TMPDIR names no folder; using that same path again lets
    // mkdtemp fail too, and the tests stop.
    if (ec) temp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    // mkdtemp writes the final name over the six X's, so the string must be writable.
    std::string pattern = (temp / "termwise-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        // Without a fresh root the tests would run in the user's real device root.
        std::fprintf(stderr, "Cannot make a fresh device root %s: %s. No test is run.\n", pattern.c_str(),
                     std::strerror(errno));
        std::abort();
    }
    m_path = pattern;
    setenv("TERMWISE_ROOT", m_path.c_str(), 1);
}

ScopedTestRoot::~ScopedTestRoot() {
    if (m_hadPrevious) {
        setenv("TERMWISE_ROOT", m_previous.c_str(), 1);
    } else {
        unsetenv("TERMWISE_ROOT");
    }
    std::error_code ec;
    // The error_code form does not throw on a failed removal.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path BuildDir() {
    if (const char* dir = std::getenv("TERMWISE_BUILD_DIR")) return dir;
    return TERMWISE_BUILD_BIN_DIR;
}

}  // namespace termwise_testing
