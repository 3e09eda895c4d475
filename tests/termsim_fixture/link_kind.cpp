/*
 * Gives the name of a link kind; a value other than Tcp yields "Serial".
 */
#include "link_kind.h"

namespace fixture {

const char* linkKindName(LinkKind kind) { return kind == LinkKind::Tcp ? "Tcp" : "Serial"; }

}  // namespace fixture
