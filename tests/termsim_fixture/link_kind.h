// The kinds of link that the tests run each scenario over, on the host and
// under Wine alike: the product's own (link_address.h), with the names
// parameterised test names carry.
#pragma once

#include "link_address.h"

namespace fixture {

using calls::LinkKind;

// "Tcp" or "Serial", as parameterised test names carry it.
const char* linkKindName(LinkKind kind);

}  // namespace fixture
