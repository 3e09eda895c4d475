// One library call's hold on its connection: the open session, marked busy
// until the call returns, so that the program's window procedure, re-entering
// the library while the call sends progress messages, cannot take it; a
// disconnect asked meanwhile closes the connection once the call is through.
#pragma once

#include "connection_table.h"
#include "library_calls.h"

class CallHold {
public:
    CallHold(ConnectionTable& connections, long index);
    ~CallHold();
    CallHold(const CallHold&) = delete;
    CallHold& operator=(const CallHold&) = delete;

    // The session the call runs on, or why there is none.
    calls::CallSession session() const { return session_; }

private:
    ConnectionTable& connections_;
    long index_;
    Connection* held_ = nullptr;
    calls::CallSession session_;
};
