/*
 * Finds a message's entry, trying a class's own table before its bases, so a derived entry
 * overrides an inherited one.
 */
#include "message_map.h"

namespace {

bool Matches(const MessageMapEntry& entry, UINT message, WPARAM wParam) {
    if (entry.message != message) return false;
    if (message != WM_COMMAND) return true;
    // The low word holds the control id and the high word the notification: clicking IDOK gives 1
    // and 0.
    return entry.id == LOWORD(wParam) && entry.code == HIWORD(wParam);
}

}  // namespace

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) {
    for (; map != nullptr; map = map->base ? map->base() : nullptr) {
        for (std::size_t i = 0; i < map->count; ++i) {
            if (Matches(map->entries[i], message, wParam)) return &map->entries[i];
        }
    }
    return nullptr;
}
