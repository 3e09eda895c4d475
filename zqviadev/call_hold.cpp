/*
 * Marks a connection busy for the lifetime of one call, then carries out a disconnect requested
 * meanwhile.
 */
#include "call_hold.h"

CallHold::CallHold(ConnectionTable& connections, long index)
    : connections_(connections), index_(index) {
    Connection* connection = connections.find(index);
    if (connection == nullptr) return;
    if (connection->busy) {
        session_.refusal = ZQ_ERR_BUSY;
        return;
    }
    session_.session = connection->session();
    if (session_.session == nullptr) return;
    connection->busy = true;
    // Set only once the hold is taken, so a refused nested call leaves the outer call's busy flag
    // alone.
    held_ = connection;
}

CallHold::~CallHold() {
    if (held_ == nullptr) return;
    held_->busy = false;
    if (held_->closeRequested) connections_.remove(index_);
}
