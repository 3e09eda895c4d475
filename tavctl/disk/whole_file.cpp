/*
 * Hands the bytes to files::writeBesideThenRename with kPartFileSuffix and returns its result and
 * error unchanged.
 */
#include "whole_file.h"

#include "file_ops.h"

namespace tavctl {

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    return files::writeBesideThenRename(path, bytes, kPartFileSuffix, error);
}

}  // namespace tavctl
