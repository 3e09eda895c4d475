// The six prompt slots. The slot index orders the package's entries, the
// settings keys and the dialog's controls everywhere.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

enum : int {
    SLOT_PASS_ERROR = 0,
    SLOT_FP_ERROR = 1,
    SLOT_VERIFY_OK = 2,
    SLOT_REVERIFY = 3,
    SLOT_CARD_ERROR = 4,
    SLOT_BELL = 5,
    SLOT_COUNT = 6,
};

// The slots' names as the dialog labels them, in slot order: the one list of
// names. Every other spelling of a slot's name (its settings key, the file a
// prompt read back is written to) is made from these by spellSlotLabels.
constexpr const char* kSlotLabels[] = {
    "Pass Error", "FP Error", "Verify OK", "Reverify", "Card Error", "Bell",
};
static_assert(std::size(kSlotLabels) == SLOT_COUNT, "one label per slot");

// A slot's name in another spelling, made at compile time: writing past its
// room is no constant expression, so a spelling too long does not compile.
class SlotNameText {
public:
    static constexpr std::size_t kRoom = 32;  // the longest spelling and its NUL

    constexpr void append(char c) { text_[length_++] = c; }
    constexpr void append(const char* text) {
        while (*text != '\0') append(*text++);
    }
    constexpr void appendNumber(int number) {
        if (number >= 10) appendNumber(number / 10);
        append(static_cast<char>('0' + number % 10));
    }
    constexpr const char* c_str() const { return text_; }

private:
    char text_[kRoom] = {};
    std::size_t length_ = 0;
};

constexpr char SlotNameUpper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr char SlotNameLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Every slot's label in the spelling `spell(slot, label, text)` writes.
template <typename Spelling>
constexpr std::array<SlotNameText, SLOT_COUNT> spellSlotLabels(Spelling spell) {
    std::array<SlotNameText, SLOT_COUNT> names{};
    for (int slot = 0; slot < SLOT_COUNT; ++slot) spell(slot, kSlotLabels[slot], names[slot]);
    return names;
}
