/*
 * Parses an extended dialog template from the running program's resources into plain structs, so
 * that its layout can be examined without opening the dialog. Reader walks the packed bytes with a
 * single offset that each read advances, so fields have to be read in stored order, unused ones
 * included. The header comes first and says how many items follow.
 */
#include "dialog_template.h"

#include <cstring>

#include "ui_driver.h"

namespace {

class Reader {
public:
    explicit Reader(const BYTE* data) : m_data(data) {}

    BYTE Byte() { return Read<BYTE>(); }
    WORD Word() { return Read<WORD>(); }
    DWORD Dword() { return Read<DWORD>(); }
    short Short() { return static_cast<short>(Word()); }
    // Rounds the offset up to a multiple of 4, counted from the start of the template: 18 becomes
    // 20, and 20 stays 20.
    void AlignToDword() { m_offset = (m_offset + 3) & ~static_cast<std::size_t>(3); }
    void Skip(std::size_t bytes) { m_offset += bytes; }

    // A string or an ordinal (0xFFFF then the number).
    std::string StringOrOrdinal(bool* isOrdinal = nullptr, WORD* ordinal = nullptr) {
        // Only peeked at, because any other value is the string's first character, or its
        // terminator when empty, and String() must still read it.
        if (Peek() == 0xFFFF) {
            Word();
            const WORD value = Word();
            if (isOrdinal) *isOrdinal = true;
            if (ordinal) *ordinal = value;
            return "#" + std::to_string(value);
        }
        if (isOrdinal) *isOrdinal = false;
        return String();
    }

    std::string String() {
        std::wstring text;
        for (WORD c = Word(); c != 0; c = Word()) text.push_back(static_cast<wchar_t>(c));
        return uidriver::ToUtf8(text);
    }

private:
    template <class T>
    T Read() {
        T value;
        // Copied bytewise because a DWORD field may follow text of any length and so need not lie
        // on its natural boundary.
        std::memcpy(&value, m_data + m_offset, sizeof value);
        m_offset += sizeof value;
        return value;
    }
    WORD Peek() const {
        WORD value;
        std::memcpy(&value, m_data + m_offset, sizeof value);
        return value;
    }

    const BYTE* m_data;
    std::size_t m_offset = 0;
};

std::string PredefinedClass(WORD atom) {
    static const char* const kNames[] = {"Button",  "Edit",      "Static",
                                         "ListBox", "ScrollBar", "ComboBox"};
    // The six atoms are consecutive, so the difference is the index: 0x82 gives 2, Static. Another
    // atom is shown by its number in decimal.
    if (atom >= 0x80 && atom <= 0x85) return kNames[atom - 0x80];
    return "#" + std::to_string(atom);
}

TemplateItem ReadItem(Reader& in) {
    // Items start on DWORD boundaries, while the text or creation data before them can end between
    // two.
    in.AlignToDword();
    TemplateItem item = {};
    in.Dword();  // help id
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.w = in.Short();
    item.h = in.Short();
    item.id = static_cast<int>(in.Dword());
    bool classIsAtom = false;
    WORD atom = 0;
    item.className = in.StringOrOrdinal(&classIsAtom, &atom);
    if (classIsAtom) item.className = PredefinedClass(atom);
    item.text = in.StringOrOrdinal();
    // The inner call reads the byte count and moves past it; Skip then passes over that many
    // bytes.
    in.Skip(in.Word());  // creation data
    return item;
}

}  // namespace

DialogTemplate ReadDialogTemplate(int id, LANGID language) {
    DialogTemplate dialog;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(id), language);
    if (found == nullptr) return dialog;
    Reader in(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
    // An extended template opens with version 1 and the signature 0xFFFF; in the older form the
    // style stands there.
    if (in.Word() != 1 || in.Word() != 0xFFFF) return dialog;  // not the extended form
    dialog.found = true;
    in.Dword();  // help id
    dialog.exStyle = in.Dword();
    dialog.style = in.Dword();
    const WORD count = in.Word();
    in.Short();  // x
    in.Short();  // y
    dialog.width = in.Short();
    dialog.height = in.Short();
    in.StringOrOrdinal();  // menu
    in.StringOrOrdinal();  // class
    dialog.caption = in.String();
    // The font fields are stored only when the style announces them. Reading them regardless would
    // consume the start of the first item.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.fontPoints = in.Word();
        dialog.fontWeight = in.Word();
        in.Byte();  // italic
        dialog.fontCharSet = in.Byte();
        dialog.fontFace = in.String();
    }
    for (WORD i = 0; i < count; ++i) dialog.items.push_back(ReadItem(in));
    return dialog;
}
