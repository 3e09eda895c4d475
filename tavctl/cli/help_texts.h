// The texts of "tavctl --help" and "tavctl COMMAND --help".
#pragma once

namespace tavctl {

extern const char kOverviewHelp[];
extern const char kCheckHelp[];
extern const char kConvertHelp[];
extern const char kReadHelp[];
// The --key-file option's lines, which a command's help takes in place of
// its line "%KEY-FILE%" (helpOf, commands.cpp).
extern const char kKeyFileHelp[];
extern const char kWriteHelp[];
extern const char kRestoreHelp[];
extern const char kStatusHelp[];

}  // namespace tavctl
