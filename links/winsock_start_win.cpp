#include "winsock_start.h"

#include <winsock2.h>

namespace links {

int winsockStartResult() {
    // A function's static is started once even when threads race to it.
    static const int result = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return result;
}

}  // namespace links
