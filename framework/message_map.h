// The per-class event table: an ordered list of entries, each binding a window
// message, or a control's command notification, to a member handler. The first
// entry that matches wins; a class's table falls back to its base class's
// table, so a dialog only lists what it handles itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <tuple>
#include <type_traits>

class CWnd;

// Calls one member handler with the message's parameters unpacked. `argument`
// is the entry's own small integer (a slot index, for instance).
using MessageHandler = LRESULT (*)(CWnd* target, WPARAM wParam, LPARAM lParam, int argument);

struct MessageMapEntry {
    UINT message;  // window message; WM_COMMAND for command notifications
    UINT code;     // notification code of a WM_COMMAND entry (BN_CLICKED)
    UINT id;       // control id of a WM_COMMAND entry
    int argument;  // handed to the handler unchanged
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* (*base)();  // the base class's table, or null at the root
    const MessageMapEntry* entries;
    std::size_t count;
};

// Finds the handler for a message in `map` and then its bases; null if none.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam);

namespace message_map_detail {

template <class F>
struct MemberTraits;

template <class R, class T, class... A>
struct MemberTraits<R (T::*)(A...)> {
    using Class = T;
    using Result = R;
    using Args = std::tuple<A...>;
};

template <class R>
LRESULT ToResult(R value) {
    if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<LRESULT>(value);
    } else {
        return static_cast<LRESULT>(value);
    }
}

// Handler shapes the program uses: f(), f(slot), f(UINT id, LPARAM) of
// WM_SYSCOMMAND, and f(WPARAM, LPARAM) for raw messages; results are void,
// an integer or a handle.
template <auto F>
LRESULT Invoke(CWnd* target, WPARAM wParam, LPARAM lParam, int argument) {
    using Traits = MemberTraits<decltype(F)>;
    using Args = typename Traits::Args;
    using Result = typename Traits::Result;
    auto* self = static_cast<typename Traits::Class*>(target);
    auto call = [&]() -> Result {
        if constexpr (std::is_same_v<Args, std::tuple<>>) {
            return (self->*F)();
        } else if constexpr (std::is_same_v<Args, std::tuple<int>>) {
            return (self->*F)(argument);
        } else if constexpr (std::is_same_v<Args, std::tuple<UINT, LPARAM>>) {
            return (self->*F)(static_cast<UINT>(wParam), lParam);
        } else {
            static_assert(std::is_same_v<Args, std::tuple<WPARAM, LPARAM>>,
                          "unsupported handler signature");
            return (self->*F)(wParam, lParam);
        }
    };
    if constexpr (std::is_void_v<Result>) {
        call();
        return 0;
    } else {
        return ToResult(call());
    }
}

}  // namespace message_map_detail

// A window message handled by member F.
template <auto F>
constexpr MessageMapEntry OnMessage(UINT message) {
    return {message, 0, 0, 0, &message_map_detail::Invoke<F>};
}

// A control's command notification (BN_CLICKED by default) handled by member
// F, which may take `argument` as its one int parameter.
template <auto F>
constexpr MessageMapEntry OnCommand(UINT id, int argument = 0, UINT code = BN_CLICKED) {
    return {WM_COMMAND, code, id, argument, &message_map_detail::Invoke<F>};
}

template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageMap* (*base)(),
                                    const MessageMapEntry (&entries)[N]) {
    return {base, entries, N};
}
