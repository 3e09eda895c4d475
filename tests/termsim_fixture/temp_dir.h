// A fresh directory under the host's /tmp for a test's files, removed with
// everything in it when the object goes. Programs on the host name its files
// by their Unix paths; the test itself by its local paths, which under Wine
// go through drive Z.
#pragma once

#include <string>

namespace fixture {

class TempDir {
public:
    // `prefix` names the owner, e.g. "zqviadev". valid() tells whether it was made.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool valid() const { return !unixPath_.empty(); }
    const std::string& unixPath() const { return unixPath_; }
    const std::string& localPath() const { return localPath_; }

    // Paths of `name` inside the directory.
    std::string unixFile(const std::string& name) const { return unixPath_ + "/" + name; }
    std::string localFile(const std::string& name) const;

private:
    std::string unixPath_;
    std::string localPath_;
};

#ifndef _WIN32
// A fresh directory `prefix`XXXXXX under $TMPDIR (or /tmp) that the caller
// owns; empty on failure.
std::string makeTempDirectory(const std::string& prefix);
#endif

// How the test names the file or folder at `unixPath`.
std::string localPathOf(const std::string& unixPath);

}  // namespace fixture

namespace termsim_fixture {
using fixture::TempDir;
}  // namespace termsim_fixture
