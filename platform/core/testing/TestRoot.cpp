#include "TestRoot.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace termwise_testing {

ScopedTestRoot::ScopedTestRoot() {
    if (const char* previous = std::getenv("TERMWISE_ROOT")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "termwise-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
    setenv("TERMWISE_ROOT", m_path.c_str(), 1);
}

ScopedTestRoot::~ScopedTestRoot() {
    if (m_hadPrevious) {
        setenv("TERMWISE_ROOT", m_previous.c_str(), 1);
    } else {
        unsetenv("TERMWISE_ROOT");
    }
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path BuildDir() {
    if (const char* dir = std::getenv("TERMWISE_BUILD_DIR")) return dir;
    return TERMWISE_BUILD_BIN_DIR;
}

}  // namespace termwise_testing
