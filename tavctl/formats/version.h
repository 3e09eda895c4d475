// The version tavctl says it is: "tavctl --version" and the run's report.
#pragma once

namespace tavctl {

// "1.0.0": the project's version.
const char* tavctlVersion();

}  // namespace tavctl
