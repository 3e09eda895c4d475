// A fresh directory under the host's /tmp, reachable from Windows through
// drive Z, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace termsim_fixture {

class TempDir {
public:
    // `prefix` names the owner, e.g. "zqviadev". valid() tells whether it was made.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool valid() const { return !unixPath_.empty(); }
    const std::string& unixPath() const { return unixPath_; }
    const std::string& windowsPath() const { return windowsPath_; }

    // Paths of `name` inside the directory.
    std::string unixFile(const std::string& name) const { return unixPath_ + "/" + name; }
    std::string windowsFile(const std::string& name) const { return windowsPath_ + "\\" + name; }

private:
    std::string unixPath_;
    std::string windowsPath_;
};

}  // namespace termsim_fixture
