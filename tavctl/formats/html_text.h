// Text from outside (names, paths, reasons) put into an HTML page as text:
// the characters that would start markup or end an attribute's value are
// written as references, so a name like "<script>" is shown, never run.
#pragma once

#include <string>

namespace tavctl {

// `text` with & < > " ' as character references, and each control byte
// (other than tab and line feed) as \xNN, which a page cannot hold as text.
std::string htmlText(const std::string& text);

}  // namespace tavctl
