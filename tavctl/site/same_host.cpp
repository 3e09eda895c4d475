/*
 * Finds two TCP terminals that lead to the same address and port under different host spellings.
 * It gathers the distinct hosts, looks each up on its own detached thread, waits for them under
 * one shared time limit, and then compares the terminals pair by pair.
 */
#include "same_host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "host_addresses.h"

namespace tavctl {
namespace {

using Addresses = std::vector<uint32_t>;

// The lookups of a run, shared with their threads: a lookup that outlives
// the bound finishes on its own and goes unheard.
struct Lookups {
    std::mutex mutex;
    std::condition_variable answered;
    // A host missing here has not answered yet.
    std::map<std::string, Addresses> found;
    size_t waiting = 0;
};

// Each host's addresses; a host whose lookup did not end in time has none.
std::map<std::string, Addresses> lookUpAll(const std::vector<std::string>& hosts) {
    // Each thread holds its own share, so the state outlives this function when a slow lookup ends
    // after the wait has given up.
    auto lookups = std::make_shared<Lookups>();
    for (const std::string& host : hosts) {
        try {
            ++lookups->waiting;
            std::thread([lookups, host] {
                // Done before taking the lock, so that one slow name does not hold back the other
                // answers.
                Addresses addresses = hostAddresses(host);
                const std::lock_guard<std::mutex> lock(lookups->mutex);
                lookups->found[host] = std::move(addresses);
                --lookups->waiting;
                lookups->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            --lookups->waiting;  // no thread to spare: as good as no answer
        }
    }
    std::unique_lock<std::mutex> lock(lookups->mutex);
    // One limit covers all lookups together; the condition also ends the wait at once if they have
    // all finished before it begins.
    lookups->answered.wait_for(lock, std::chrono::milliseconds(kHostLookupMs),
                               [&lookups] { return lookups->waiting == 0; });
    // Copied while the lock is held, since a late thread may still add to the map.
    return lookups->found;
}

// An empty list shares nothing, so a host without an answer matches no other.
bool shareAnAddress(const Addresses& a, const Addresses& b) {
    return std::any_of(a.begin(), a.end(), [&b](uint32_t address) {
        return std::find(b.begin(), b.end(), address) != b.end();
    });
}

}  // namespace

bool findOneTerminalTwice(const std::vector<TerminalAddress>& terminals, size_t& first,
                          size_t& second) {
    std::vector<std::string> hosts;
    for (const TerminalAddress& terminal : terminals) {
        if (terminal.kind != calls::LinkKind::Tcp) continue;
        if (std::find(hosts.begin(), hosts.end(), terminal.host) == hosts.end()) {
            hosts.push_back(terminal.host);
        }
    }
    // With fewer than two distinct hosts there are no two spellings to compare, so no lookup is
    // started.
    if (hosts.size() < 2) return false;
    std::map<std::string, Addresses> found = lookUpAll(hosts);
    for (size_t i = 0; i < terminals.size(); ++i) {
        for (size_t j = i + 1; j < terminals.size(); ++j) {
            const TerminalAddress& a = terminals[i];
            const TerminalAddress& b = terminals[j];
            // Equal addresses with different ports are separate terminals. Indexing the map gives
            // an unanswered host an empty list.
            if (a.kind != calls::LinkKind::Tcp || b.kind != calls::LinkKind::Tcp ||
                a.port != b.port || !shareAnAddress(found[a.host], found[b.host])) {
                continue;
            }
            first = i;
            second = j;
            return true;
        }
    }
    return false;
}

}  // namespace tavctl
