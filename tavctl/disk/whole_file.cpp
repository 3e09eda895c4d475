#include "whole_file.h"

#include "file_ops.h"

namespace tavctl {

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    const std::string temporary = path + kPartFileSuffix;
    if (termsim::writeDurably(temporary, bytes, error) &&
        termsim::replaceFile(temporary, path, error)) {
        return true;
    }
    std::string ignored;
    termsim::removeFile(temporary, ignored);
    return false;
}

}  // namespace tavctl
