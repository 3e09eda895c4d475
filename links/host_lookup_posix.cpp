// The lookup runs on a thread of its own that the caller stops waiting for
// at the time-out. getaddrinfo_a would not do better: a lookup it has begun
// cannot be cancelled, so its request block must outlive the caller all the
// same. Here the thread and the caller share the request through a
// shared_ptr, so whichever ends last frees it, and a lookup that outlives its
// caller finishes on its own and goes unheard.
#include "host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace links {
namespace {

struct PendingLookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    Ipv4Addresses addresses;
};

}  // namespace

Ipv4Addresses resolveIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    Ipv4Addresses addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    freeaddrinfo(found);
    return addresses;
}

Ipv4Addresses lookUpHost(const std::string& host, unsigned timeoutMs, const Resolver& resolver) {
    in_addr dotted{};
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) return {dotted.s_addr};
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, host, resolver] {
            Ipv4Addresses addresses = resolver(host);
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->addresses = std::move(addresses);
            pending->done = true;
            pending->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};  // no thread to spare: as good as no answer
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (!pending->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&pending] { return pending->done; })) {
        return {};
    }
    return pending->addresses;
}

}  // namespace links
