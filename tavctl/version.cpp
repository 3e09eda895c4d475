/*
 * Hands out the TAVCTL_VERSION_TEXT macro through a function.
 */
#include "version.h"

#include "version_numbers.h"

namespace tavctl {

const char* tavctlVersion() { return TAVCTL_VERSION_TEXT; }

}  // namespace tavctl
