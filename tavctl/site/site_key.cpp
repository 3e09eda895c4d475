/*
 * Loads the site's passphrase from the given key file or, if none is given, from the one the
 * environment variable names.
 */
#include "site_key.h"

#include <cstdlib>

#include "key_crypto.h"
#include "key_exchange.h"
#include "key_file.h"

namespace tavctl {

// Wipes the passphrase before the string releases its memory.
SiteKey::~SiteKey() { proto::wipeSecret(&passphrase_[0], passphrase_.size()); }

bool loadSiteKey(const std::string& keyFile, std::shared_ptr<const SiteKey>& key,
                 std::string& error) {
    key.reset();
    std::string file = keyFile;
    if (file.empty()) {
        const char* named = std::getenv(kKeyFileVariable);
        // No key is a valid result: true with a null key.
        if (named == nullptr || *named == '\0') return true;
        file = named;
    }
    std::string passphrase;
    if (!files::readKeyFile(file, proto::kMostPassphraseBytes, passphrase, error)) return false;
    key = std::make_shared<const SiteKey>(std::move(passphrase));
    return true;
}

}  // namespace tavctl
