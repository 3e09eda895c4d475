// The key of a site's terminals as tavctl takes it: the passphrase in the
// file that --key-file names or, without that option, the file the
// environment variable TAVCTL_KEY_FILE names; never the passphrase itself
// on the command line, where anyone on the machine can read it. One
// object serves every terminal of a run and is wiped when the run is over.
#pragma once

#include <memory>
#include <string>

namespace tavctl {

constexpr char kKeyFileVariable[] = "TAVCTL_KEY_FILE";

class SiteKey {
public:
    explicit SiteKey(std::string passphrase) : passphrase_(std::move(passphrase)) {}
    ~SiteKey();
    SiteKey(const SiteKey&) = delete;
    SiteKey& operator=(const SiteKey&) = delete;

    const std::string& passphrase() const { return passphrase_; }

private:
    std::string passphrase_;
};

// The run's key from `keyFile` (--key-file) or, when that is "",
// TAVCTL_KEY_FILE; null when neither names a file, or (with `error`, which
// never holds the key) when the file is refused (key_file.h).
bool loadSiteKey(const std::string& keyFile, std::shared_ptr<const SiteKey>& key,
                 std::string& error);

}  // namespace tavctl
