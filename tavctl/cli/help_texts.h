// The texts of "tavctl --help" and "tavctl COMMAND --help".
#pragma once

namespace tavctl {

extern const char kOverviewHelp[];
extern const char kCheckHelp[];
extern const char kConvertHelp[];
extern const char kReadHelp[];
extern const char kWriteHelp[];
extern const char kRestoreHelp[];

}  // namespace tavctl
