/*
 * Tells whether two paths lead to one existing file; a failed lookup counts as no.
 */
#include "same_file.h"

#include <filesystem>
#include <system_error>

namespace tavctl {

bool sameFile(const std::string& one, const std::string& other) {
    std::error_code failure;
    return std::filesystem::equivalent(one, other, failure) && !failure;
}

}  // namespace tavctl
