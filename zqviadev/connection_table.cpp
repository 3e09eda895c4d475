/*
 * Keeps connections in a fixed array where slot i answers to index i + 1, which leaves 0 free to
 * mean that every slot is taken.
 */
#include "connection_table.h"

long ConnectionTable::add(std::unique_ptr<Connection> connection) {
    for (long i = 0; i < kCapacity; ++i) {
        if (!slots_[i]) {
            slots_[i] = std::move(connection);
            return i + 1;
        }
    }
    return 0;
}

Connection* ConnectionTable::find(long index) {
    if (index < 1 || index > kCapacity) return nullptr;
    return slots_[index - 1].get();
}

void ConnectionTable::remove(long index) {
    if (index < 1 || index > kCapacity) return;
    slots_[index - 1].reset();
}
