/*
 * Makes directories with mkdtemp and removes them with their contents; local and Unix paths are
 * the same here.
 */
#include <cstdlib>
#include <filesystem>

#include "temp_dir.h"

namespace fixture {

std::string makeTempDirectory(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the six X's in place, so `pattern` then holds the real name.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::TempDir(const std::string& prefix)
    : unixPath_(makeTempDirectory("tavrolin-" + prefix + "-")), localPath_(unixPath_) {}

TempDir::~TempDir() {
    std::error_code ignored;
    if (valid()) std::filesystem::remove_all(unixPath_, ignored);
}

std::string localPathOf(const std::string& unixPath) { return unixPath; }

std::string TempDir::localFile(const std::string& name) const { return unixFile(name); }

}  // namespace fixture
