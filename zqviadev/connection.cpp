#include "connection.h"

#include "ZQViaDev.h"
#include "library_calls.h"
#include "open_link.h"

Connection::Connection(const LinkSettings& settings, bool settingsValid)
    : settings_(settings), settingsValid_(settingsValid) {}

Connection::~Connection() {
    if (session_) calls::closeSession(*session_);
    proto::wipeSecret(settings_.passphrase.data(), settings_.passphrase.size());
}

void Connection::setPassphrase(std::string passphrase) {
    proto::wipeSecret(settings_.passphrase.data(), settings_.passphrase.size());
    settings_.passphrase = std::move(passphrase);
}

long Connection::open() {
    if (session_) return ZQ_OK;
    if (!settingsValid_) return ZQ_ERR_SETTINGS;
    const long result = openLink();
    if (result != ZQ_OK) return result;
    trace_.open(settings_.traceFile);
    proto::TraceFn trace;
    if (trace_.isOn()) {
        trace = [this](char direction, const uint8_t* frame, size_t length) {
            trace_.frame(direction, frame, length);
        };
    }
    session_ = std::make_unique<proto::client::ClientSession>(*link_, trace);
    const long started = calls::startSession(*session_, settings_.passphrase);
    if (started != ZQ_OK) {
        session_.reset();
        link_.reset();
    }
    return started;
}

long Connection::openLink() {
    links::Opened<proto::Link> opened =
        links::openLink(linkAddressOf(settings_), ZQ_DEFAULT_TIMEOUT_MS);
    link_ = std::move(opened.link);
    return opened.result;
}
