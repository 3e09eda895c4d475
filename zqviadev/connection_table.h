// The connections of one CZQViaDev object, by the index handed to the program
// (1 or more). The table is small and fixed: the program holds one connection
// per write attempt and frees it at the end of the attempt.
#pragma once

#include <array>
#include <memory>

#include "connection.h"

class ConnectionTable {
public:
    static constexpr long kCapacity = 8;

    // Takes a free slot for `connection`; returns its index, or 0 when all
    // slots are taken.
    long add(std::unique_ptr<Connection> connection);

    // The connection of `index`, null for an index not handed out or freed.
    Connection* find(long index);

    // Closes the connection of `index` and frees the index.
    void remove(long index);

private:
    std::array<std::unique_ptr<Connection>, kCapacity> slots_;
};
