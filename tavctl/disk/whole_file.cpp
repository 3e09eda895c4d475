#include "whole_file.h"

#include "file_ops.h"

namespace tavctl {

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    if (files::writeBesideThenRename(path, bytes, kPartFileSuffix, error)) return true;
    // The part file is tavctl's own step; the operator named the file.
    const std::string part = path + kPartFileSuffix;
    for (size_t at; (at = error.find(part)) != std::string::npos;)
        error.replace(at, part.size(), path);
    return false;
}

}  // namespace tavctl
