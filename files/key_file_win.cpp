/*
 * Reads the start of a key file in binary mode, so a CR LF reaches the caller unchanged.
 */
#include <cstdio>

#include "key_file.h"
#include "utf8_path.h"

namespace files {

bool readKeyFileStart(const std::string& path, size_t most, std::string& bytes,
                      std::string& error) {
    std::FILE* file = _wfopen(utf8Path(path).c_str(), L"rb");
    if (file == nullptr) {
        error = "cannot read the key file " + path;
        return false;
    }
    bytes.assign(most, '\0');
    const size_t got = std::fread(&bytes[0], 1, most, file);
    // A short count alone may just mean a short file; ferror tells a failed read apart and must be
    // asked before fclose.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    bytes.resize(ok ? got : 0);
    if (!ok) error = "cannot read the key file " + path;
    return ok;
}

}  // namespace files
