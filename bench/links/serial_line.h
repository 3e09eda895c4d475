// The benchmark's serial line as programs see it: two device paths joined by
// a paced relay (serial_relay.h). A cut hangs up both ends at once, as a
// pulled cable or a lost modem carrier does to both programs' ports, and the
// same paths then name a fresh line that is never cut again, for the write
// that starts over.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "pty_end.h"
#include "serial_relay.h"

namespace benchlinks {

class SerialLine {
public:
    // Null and `error` set when the ptys cannot be made.
    static std::unique_ptr<SerialLine> open(const std::string& clientPath,
                                            const std::string& terminalPath, std::string& error);

    const PtyEnd& client() const { return *client_; }
    const PtyEnd& terminal() const { return *terminal_; }

    // Carries bytes until `stop` is set; false when an end failed or could
    // not be made again after the cut. `carried` counts both lines' bytes.
    bool run(SerialRelayOptions options, const std::atomic<bool>& stop, Carried& carried,
             std::string& error);

private:
    SerialLine() = default;
    bool makeEnds(const std::string& clientPath, const std::string& terminalPath,
                  std::string& error);

    std::unique_ptr<PtyEnd> client_;
    std::unique_ptr<PtyEnd> terminal_;
};

}  // namespace benchlinks
