// How this system names a serial line: COMn on Windows, the path of a
// serial device (/dev/ttyS0) on the host.
#pragma once

namespace tavctl {

bool serialLinesAreComPorts();

}  // namespace tavctl
