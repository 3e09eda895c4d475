// The two kinds of link to a terminal that the tests run each scenario over,
// on the host and under Wine alike.
#pragma once

namespace fixture {

enum class LinkKind { Tcp, Serial };

// "Tcp" or "Serial", as parameterised test names carry it.
const char* linkKindName(LinkKind kind);

}  // namespace fixture
