#include "connection.h"

#include "ZQViaDev.h"
#include "library_calls.h"
#include "serial_link.h"
#include "tcp_link.h"

Connection::Connection(const LinkSettings& settings, bool settingsValid)
    : settings_(settings), settingsValid_(settingsValid) {}

Connection::~Connection() {
    if (session_) calls::closeSession(*session_);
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
    session_ = std::make_unique<proto::ClientSession>(*link_, trace);
    return ZQ_OK;
}

long Connection::openLink() {
    if (settings_.kind == LinkKind::Serial) {
        std::unique_ptr<SerialLink> serial;
        const long result = SerialLink::open(settings_.comPort, settings_.baudRate, serial);
        link_ = std::move(serial);
        return result;
    }
    std::unique_ptr<TcpLink> tcp;
    const long result =
        TcpLink::connect(settings_.host, settings_.port, ZQ_DEFAULT_TIMEOUT_MS, tcp);
    link_ = std::move(tcp);
    return result;
}
