// A serial line between two ptys: every byte one end's program writes reaches
// the other end's program at the pace of a line of the given baud rate
// (10 bit times a byte, 8N1), in each direction independently. Optionally
// one bit in every N bytes from the client to the terminal is inverted.
//
// The relay takes up to 4 KiB ahead of the line from a writer, as a serial
// driver's transmit buffer does; a writer that outruns the line is then held
// back by its own pty.
//
// A cut (the line dropped at a byte count) ends the relay after the client's
// bytes up to that count have reached the terminal and none after them.
#pragma once

#include <atomic>
#include <cstddef>

#include "carried.h"

namespace benchlinks {

struct SerialRelayOptions {
    long baud = 115200;
    size_t flipEvery = 0;  // client-to-terminal bytes per flipped bit, 0 none
    size_t cutAfter = 0;   // client-to-terminal bytes after which the line is cut, 0 never
};

enum class RelayEnd { Stopped, Cut, Failed };

// Relays between the two pty masters until `stop` is set, the cut falls due
// or a master fails; adds what it carried to `carried`.
RelayEnd runSerialRelay(int clientMaster, int terminalMaster, const SerialRelayOptions& options,
                        const std::atomic<bool>& stop, Carried& carried);

}  // namespace benchlinks
