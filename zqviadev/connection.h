// One connection of a CZQViaDev object: the link settings snapshot taken when
// the program asked for the index, and, once opened, the link, the protocol
// session on it and the optional frame trace.
#pragma once

#include <memory>

#include "client_session.h"
#include "hex_trace.h"
#include "link.h"
#include "link_settings.h"

class Connection {
public:
    // `settingsValid` false: the file held settings that failed their check;
    // opening then fails with ZQ_ERR_SETTINGS.
    Connection(const LinkSettings& settings, bool settingsValid);
    // Tells the terminal the link is closing (best effort); the session then
    // goes before the link it runs on (members end in reverse order).
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the link and, with a key's passphrase, proves the key; ZQ_OK at
    // once when it is already open. A key that fails closes the link again.
    long open();

    // The passphrase this connection proves at its opening, in place of the
    // settings' (ZQ_SetConnectionKey).
    void setPassphrase(std::string passphrase);

    // The protocol session, null while the link is not open.
    proto::client::ClientSession* session() { return session_.get(); }

    // A call on this connection is under way: the program's window procedure
    // may re-enter the library while the call sends progress messages.
    bool busy = false;
    // FV_DisConnect came while busy: the call under way closes on its way out.
    bool closeRequested = false;

private:
    long openLink();

    LinkSettings settings_;
    const bool settingsValid_;
    HexTrace trace_;
    std::unique_ptr<proto::Link> link_;
    std::unique_ptr<proto::client::ClientSession> session_;
};
