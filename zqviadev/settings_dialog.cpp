#include "settings_dialog.h"

#include <windows.h>

#include <string>
#include <vector>

#include "key_crypto.h"
#include "link_names.h"
#include "link_settings.h"
#include "protected_key.h"
#include "settings_dialog_ids.h"

namespace {

constexpr int kTextCapacity = 512;

// What the key field holds while a stored key stands behind it: never the
// key itself, whose length it does not tell either.
constexpr wchar_t kStoredKeyPlaceholder[] = L"********";
// Characters the key field takes: in UTF-8, as the key is kept, each takes
// at most three bytes (a pair of surrogates four), so the longest passphrase
// fits.
constexpr int kKeyFieldChars = static_cast<int>(proto::kMostPassphraseBytes / 3);

struct FieldControl {
    SettingsField field;
    int control;
    int message;  // what the operator is told of it
};

// Where the operator is sent back to when a field fails its check.
constexpr FieldControl kFieldControls[] = {
    {SettingsField::Link, IDC_ZQ_LINK_TCP, IDS_ZQ_BAD_LINK},
    {SettingsField::Host, IDC_ZQ_HOST, IDS_ZQ_BAD_HOST},
    {SettingsField::Port, IDC_ZQ_PORT, IDS_ZQ_BAD_PORT},
    {SettingsField::ComPort, IDC_ZQ_COM_PORT, IDS_ZQ_BAD_COM_PORT},
    {SettingsField::BaudRate, IDC_ZQ_BAUD_RATE, IDS_ZQ_BAD_BAUD_RATE},
};

struct TextControl {
    std::string LinkSettingsText::*field;
    int control;
};

constexpr TextControl kTextControls[] = {
    {&LinkSettingsText::host, IDC_ZQ_HOST},
    {&LinkSettingsText::port, IDC_ZQ_PORT},
    {&LinkSettingsText::comPort, IDC_ZQ_COM_PORT},
    {&LinkSettingsText::baudRate, IDC_ZQ_BAUD_RATE},
};

// The dialog's template is in this module's resources, not the program's.
HINSTANCE thisModule() {
    HMODULE module = nullptr;
    // The address of a function in this module identifies the module itself. The reference count
    // is left unchanged, so the handle needs no FreeLibrary.
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&thisModule), &module);
    return module;
}

std::string controlText(HWND dialog, int control) {
    char text[kTextCapacity] = "";
    GetDlgItemTextA(dialog, control, text, sizeof(text));
    return text;
}

void fillBaudRates(HWND dialog) {
    for (int i = 0; i < calls::kStandardBaudRateCount; ++i) {
        const std::string rate = std::to_string(calls::kStandardBaudRates[i]);
        SendDlgItemMessageA(dialog, IDC_ZQ_BAUD_RATE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(rate.c_str()));
    }
}

void showSettings(HWND dialog, const LinkSettingsText& text) {
    calls::LinkKind kind = calls::LinkKind::Tcp;  // what an unknown Link key shows
    parseLinkKind(text.link, kind);
    CheckRadioButton(dialog, IDC_ZQ_LINK_TCP, IDC_ZQ_LINK_SERIAL,
                     kind == calls::LinkKind::Serial ? IDC_ZQ_LINK_SERIAL : IDC_ZQ_LINK_TCP);
    for (const TextControl& entry : kTextControls) {
        SetDlgItemTextA(dialog, entry.control, (text.*entry.field).c_str());
    }
}

LinkSettingsText readSettings(HWND dialog) {
    LinkSettingsText text;
    text.link = linkKindName(IsDlgButtonChecked(dialog, IDC_ZQ_LINK_SERIAL) == BST_CHECKED
                                 ? calls::LinkKind::Serial
                                 : calls::LinkKind::Tcp);
    for (const TextControl& entry : kTextControls) {
        text.*entry.field = controlText(dialog, entry.control);
    }
    return text;
}

// A string of this module's table in the language the loader picks, as it
// picked the dialog's template.
std::wstring moduleString(int id) {
    wchar_t text[kTextCapacity] = L"";
    LoadStringW(thisModule(), static_cast<UINT>(id), text, kTextCapacity);
    return text;
}

void refuseField(HWND dialog, SettingsField field) {
    for (const FieldControl& entry : kFieldControls) {
        if (entry.field != field) continue;
        MessageBoxW(dialog, moduleString(entry.message).c_str(),
                    moduleString(IDS_ZQ_CAPTION).c_str(), MB_OK | MB_ICONWARNING);
        HWND control = GetDlgItem(dialog, entry.control);
        SetFocus(control);
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
}

// The settings file name rides in the dialog's user data from WM_INITDIALOG on.
const std::string& settingsFileOf(HWND dialog) {
    return *reinterpret_cast<const std::string*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The key field starts empty, or with the placeholder when a key is stored;
// either way unmodified, so that OK leaves the stored key as it is.
void showKeyField(HWND dialog, const std::string& file) {
    SendDlgItemMessageW(dialog, IDC_ZQ_KEY, EM_LIMITTEXT, kKeyFieldChars, 0);
    std::string stored = loadStoredPassphrase(file);
    if (!stored.empty()) SetDlgItemTextW(dialog, IDC_ZQ_KEY, kStoredKeyPlaceholder);
    proto::wipeSecret(stored.data(), stored.size());
    SendDlgItemMessageW(dialog, IDC_ZQ_KEY, EM_SETMODIFY, FALSE, 0);
}

// The key field's text in UTF-8, as key files hold the passphrase; every
// other copy of it is wiped on the way.
std::string keyFieldText(HWND dialog) {
    std::vector<wchar_t> wide(kKeyFieldChars + 1, L'\0');
    const int length = GetDlgItemTextW(dialog, IDC_ZQ_KEY, wide.data(), kKeyFieldChars + 1);
    std::string text;
    if (length > 0) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
        text.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
        if (bytes > 0) {
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, &text[0], bytes, nullptr, nullptr);
        }
    }
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return text;
}

// Keeps what the operator typed into the key field, if anything: emptied
// removes the stored key. False, after telling the operator, when the
// system cannot protect it.
bool saveKeyField(HWND dialog, const std::string& file) {
    if (!SendDlgItemMessageW(dialog, IDC_ZQ_KEY, EM_GETMODIFY, 0, 0)) return true;
    std::string passphrase = keyFieldText(dialog);
    const bool saved = saveStoredPassphrase(file, passphrase);
    proto::wipeSecret(passphrase.data(), passphrase.size());
    if (!saved) {
        MessageBoxW(dialog, moduleString(IDS_ZQ_KEY_NOT_STORED).c_str(),
                    moduleString(IDS_ZQ_CAPTION).c_str(), MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dialog, IDC_ZQ_KEY));
    }
    return saved;
}

void onOk(HWND dialog) {
    const std::string& file = settingsFileOf(dialog);
    const LinkSettingsText text = readSettings(dialog);
    LinkSettings settings;
    const SettingsField invalid = parseLinkSettings(text, settings);
    if (invalid != SettingsField::None) {
        refuseField(dialog, invalid);
        return;
    }
    if (!saveKeyField(dialog, file)) return;
    saveLinkSettings(file, settings);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            const std::string& file = *reinterpret_cast<std::string*>(lParam);
            fillBaudRates(dialog);
            showSettings(dialog, loadSettingsText(file));
            showKeyField(dialog, file);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                onOk(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool runSettingsDialog(const std::string& settingsFile) {
    // The dialog holds a pointer to this copy, which outlives it because DialogBoxParamW returns
    // only after the dialog has ended.
    std::string file = settingsFile;
    // Created with the wide call so that the template's texts reach the
    // windows unchanged whatever the system code page; the fields are still
    // read and set through the 8-bit calls, in the system code page.
    const INT_PTR result =
        DialogBoxParamW(thisModule(), MAKEINTRESOURCEW(IDD_ZQ_COMM_SETTINGS), GetActiveWindow(),
                        settingsDialogProc, reinterpret_cast<LPARAM>(&file));
    // A dialog that could not be created gives 0 or -1, which counts as not saved, just like
    // IDCANCEL.
    return result == IDOK;
}
