/*
 * Asks std::filesystem::equivalent, and turns a query that fails into false instead of an
 * exception.
 */
#include "same_file.h"

#include <filesystem>
#include <system_error>

#include "utf8_path.h"

namespace tavctl {

bool sameFile(const std::string& one, const std::string& other) {
    std::error_code failure;
    return std::filesystem::equivalent(files::utf8Path(one), files::utf8Path(other), failure) &&
           !failure;
}

}  // namespace tavctl
