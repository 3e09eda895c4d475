#include "version.h"

#include "project_version.h"

namespace tavctl {

const char* tavctlVersion() { return TAVROLIN_VERSION_TEXT; }

}  // namespace tavctl
