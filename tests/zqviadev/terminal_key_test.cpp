// The terminal key through the library, against a real termsim that holds
// a key: only a connection with the right passphrase (set on it, or stored
// in the settings file's Key) writes and commits; the stored key is kept
// only in its protected form, the settings dialog never shows it, and no
// file or trace the library writes holds the passphrase.
#include <windows.h>
// After windows.h, which it needs.
#include <dpapi.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "comm_settings.h"
#include "protected_key.h"
#include "settings_dialog_ids.h"
#include "settings_dialog_run.h"
#include "temp_dir.h"
#include "test_support.h"
#include "ui_driver.h"
#include "unix_shell.h"

namespace zqtest {
namespace {

using termsim_fixture::readCommSetting;
using termsim_fixture::readSettingsFile;

constexpr char kPassphrase[] = "lantern-orchard-42";
constexpr char kWrongPassphrase[] = "lantern-orchard-43";
constexpr unsigned kShellTimeoutMs = 10000;

std::string hexOf(const std::string& bytes, const char* format) {
    std::string hex;
    char digits[8];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), format, c);
        hex += digits;
    }
    return hex;
}

// Where `text` holds the passphrase: as it is, or in hex of either case,
// packed or spaced as the trace writes bytes; empty when nowhere.
std::string passphraseIn(const std::string& text) {
    const std::string secret = kPassphrase;
    for (const char* format : {"%02x", "%02X", " %02x", " %02X"}) {
        for (const std::string& form : {secret, hexOf(secret, format)}) {
            if (text.find(form) != std::string::npos) return form;
        }
    }
    return std::string();
}

// `passphrase` protected as the library keeps it, but with another
// program's entropy: it unprotects for this user, not for the library.
std::string protectedByAnotherProgram(const std::string& passphrase) {
    const char entropyText[] = "another program";
    DATA_BLOB plain = {static_cast<DWORD>(passphrase.size()),
                       reinterpret_cast<BYTE*>(const_cast<char*>(passphrase.data()))};
    DATA_BLOB entropy = {sizeof(entropyText) - 1,
                         reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB sealed = {};
    if (!CryptProtectData(&plain, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &sealed)) {
        return std::string();
    }
    const std::string stored =
        "dpapi:" +
        hexOf(std::string(reinterpret_cast<char*>(sealed.pbData), sealed.cbData), "%02x");
    LocalFree(sealed.pbData);
    return stored;
}

class TerminalKeyTest : public DeviceTest {
protected:
    // termsim holding the key of kPassphrase, read from a file that only
    // its owner may read, as termsim requires on the host.
    void startKeyedTermsim() {
        ASSERT_TRUE(dir_.valid());
        std::ofstream(dir_.localFile("site.key"), std::ios::binary) << kPassphrase << "\n";
        const std::string keyFile = dir_.unixFile("site.key");
        ASSERT_EQ(0, fixture::runShell("chmod 600 " + fixture::shellQuote(keyFile), dir_.unixPath(),
                                       kShellTimeoutMs));
        startTermsim({"--key-file", keyFile, "--key-iterations", "10000"});
    }

    void storeKey(const std::string& value) {
        WritePrivateProfileStringA("COMM", "Key", value.c_str(), settingsFile_.c_str());
    }

    // What termsim holds as committed.
    std::string committed() const { return termsim_->readStoreFile("package.bin"); }

    fixture::TempDir dir_{"zqkey"};
};

std::string textOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The writes termsim took, in its request log from line `from` on.
size_t takenWrites(const std::vector<std::string>& lines, size_t from) {
    size_t taken = 0;
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find("\"op\":\"write\"") != std::string::npos &&
            lines[i].find("\"status\":\"ok\"") != std::string::npos) {
            ++taken;
        }
    }
    return taken;
}

TEST_F(TerminalKeyTest, OnlyTheRightKeyOpensWritesAndCommits) {
    startKeyedTermsim();
    ASSERT_NE(nullptr, termsim_);
    enum class Take { Settings, NamedLink };
    struct Case {
        const char* name;
        const char* stored;  // the settings file's passphrase, protected; null: no Key
        Take take;
        const char* set;  // given to ZQ_SetConnectionKey; null: not called
        long opened, written, committed;
    };
    const Case cases[] = {
        {"no key", nullptr, Take::Settings, nullptr, ZQ_OK, ZQ_ERR_KEY_NEEDED, ZQ_ERR_KEY_NEEDED},
        {"a wrong key set over the right stored one", kPassphrase, Take::Settings, kWrongPassphrase,
         ZQ_ERR_KEY_REFUSED, ZQ_ERR_NOT_OPEN, ZQ_ERR_NOT_OPEN},
        {"the stored key", kPassphrase, Take::Settings, nullptr, ZQ_OK, ZQ_OK, ZQ_OK},
        {"the stored key on a named link", kPassphrase, Take::NamedLink, nullptr, ZQ_OK, ZQ_OK,
         ZQ_OK},
        {"the right key set on the connection", nullptr, Take::Settings, kPassphrase, ZQ_OK, ZQ_OK,
         ZQ_OK},
    };
    std::string holds;  // what termsim has committed so far
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string trace = dir_.localFile("trace" + std::to_string(i) + ".txt");
        termsim_fixture::writeTraceSetting(settingsFile_, trace);
        storeKey(c.stored ? protectPassphrase(c.stored) : std::string());
        const size_t requestsBefore = termsim_->requestLines().size();

        const std::string link = "127.0.0.1:" + std::to_string(termsim_->port());
        const long index =
            c.take == Take::Settings ? takeIndex() : dev_.ZQ_TakeConnection(link.c_str());
        ASSERT_GE(index, 1) << describe(index);
        if (c.set) {
            ASSERT_EQ(ZQ_OK, dev_.ZQ_SetConnectionKey(index, c.set));
        }
        EXPECT_EQ(c.opened, dev_.ZQ_OpenCommPort(index));
        const std::vector<uint8_t> package =
            makePackage({uint16_t(1000 + 100 * i), 0, 0, 0, 0, 50});
        EXPECT_EQ(c.written, writePackage(index, package));
        EXPECT_EQ(c.committed, command(index, CMD_WAVE_WRITE_END));
        dev_.FV_DisConnect(index);

        if (c.committed == ZQ_OK) holds = textOf(package);
        EXPECT_EQ(holds, committed());
        EXPECT_EQ(c.written == ZQ_OK, takenWrites(termsim_->requestLines(), requestsBefore) > 0)
            << "a write reached the store only with the key";
        const std::string traced = fixture::readWholeFile(trace);
        EXPECT_FALSE(traced.empty()) << "every case sent frames";
        EXPECT_EQ("", passphraseIn(traced)) << "in the trace";
    }
    EXPECT_EQ("", passphraseIn(readSettingsFile(settingsFile_))) << "in the settings file";
}

// A Key the library cannot unprotect is no key, whatever it holds: the
// connection opens without one, and the terminal refuses its write.
TEST_F(TerminalKeyTest, AStoredKeyThatDoesNotUnprotectIsNone) {
    startKeyedTermsim();
    ASSERT_NE(nullptr, termsim_);
    const std::string valid = protectPassphrase(kPassphrase);
    ASSERT_EQ(0u, valid.rfind("dpapi:", 0)) << valid;
    // A digit of the sealed data at the end (Wine's check leaves the
    // blob's header out, where a change is harmless).
    std::string damaged = valid;
    char& digit = damaged[damaged.size() - 10];
    digit = digit == '0' ? '1' : '0';
    const std::pair<const char*, std::string> cases[] = {
        {"the passphrase as it is", kPassphrase},
        {"the passphrase in hex", "dpapi:" + hexOf(kPassphrase, "%02x")},
        {"not hex", "dpapi:zz"},
        {"cut short", valid.substr(0, valid.size() - 9)},
        {"one digit of the sealed data changed", damaged},
        {"protected by another program", protectedByAnotherProgram(kPassphrase)},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        storeKey(stored);
        const long index = takeIndex();
        ASSERT_GE(index, 1) << describe(index);
        EXPECT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(index)) << "no key, so no proof to refuse";
        EXPECT_EQ(ZQ_ERR_KEY_NEEDED, writePackage(index, makePackage({500, 0, 0, 0, 0, 0})));
        dev_.FV_DisConnect(index);
    }
    EXPECT_EQ(0u, takenWrites(termsim_->requestLines(), 0));
}

// Types into the key field as the operator does: tabbing to it selects
// what it holds, which the first key typed replaces ('\b' erases it).
void typeKey(uidriver::Driver& ui, const std::string& text) {
    ui.FocusControl(IDC_ZQ_KEY);
    for (unsigned char c : text) SendMessageW(ui.Control(IDC_ZQ_KEY), WM_CHAR, c, 1);
}

bool masked(uidriver::Driver& ui) {
    return (GetWindowLongW(ui.Control(IDC_ZQ_KEY), GWL_STYLE) & ES_PASSWORD) != 0;
}

class KeyDialogTest : public TerminalKeyTest {};

// A key typed into the dialog is stored protected and proves the key on
// the next connection; the dialog shown again holds a placeholder in its
// place, and OK then keeps the stored key as it was.
TEST_F(KeyDialogTest, AKeyEnteredIsStoredProtectedAndProvesTheKey) {
    startKeyedTermsim();
    ASSERT_NE(nullptr, termsim_);
    std::string first;
    bool firstMasked = false;
    EXPECT_EQ(ZQ_OK, runDialog(dev_, [&](uidriver::Driver& ui) {
                  first = ui.Text(IDC_ZQ_KEY);
                  firstMasked = masked(ui);
                  typeKey(ui, kPassphrase);
                  ui.Click(IDOK);
              }));
    EXPECT_EQ("", first) << "no key stored yet";
    EXPECT_TRUE(firstMasked);
    const std::string stored = readCommSetting(settingsFile_, "Key");
    EXPECT_EQ(0u, stored.rfind("dpapi:", 0)) << stored;
    EXPECT_EQ("", passphraseIn(readSettingsFile(settingsFile_)));

    std::string shown;
    EXPECT_EQ(ZQ_OK, runDialog(dev_, [&](uidriver::Driver& ui) {
                  shown = ui.Text(IDC_ZQ_KEY);
                  ui.Click(IDOK);
              }));
    EXPECT_EQ(8u, shown.size()) << "a placeholder, not the key: " << shown;
    EXPECT_EQ("", passphraseIn(shown));
    EXPECT_EQ(stored, readCommSetting(settingsFile_, "Key")) << "kept as it was";

    const long index = openConnection();
    const std::vector<uint8_t> package = makePackage({3000, 0, 0, 0, 0, 200});
    EXPECT_EQ(ZQ_OK, writePackage(index, package));
    EXPECT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
    dev_.FV_DisConnect(index);
    EXPECT_EQ(textOf(package), committed());
}

// With a key stored, only an edit of the field changes it, and Cancel
// changes nothing; a Key that does not unprotect shows as none.
TEST_F(KeyDialogTest, TheStoredKeyChangesOnlyWhenTheFieldIsEdited) {
    enum class Expect { Same, Removed, Replaced, FileUnchanged };
    struct Case {
        const char* name;
        std::string stored;  // the Key before the dialog
        const char* typed;   // null: the field is not touched
        int button;
        bool placeholderShown;
        Expect expect;
    };
    const std::string valid = protectPassphrase(kPassphrase);
    const Case cases[] = {
        {"OK untouched", valid, nullptr, IDOK, true, Expect::Same},
        {"emptied", valid, "\b", IDOK, true, Expect::Removed},
        {"replaced", valid, "new-orchard-7", IDOK, true, Expect::Replaced},
        {"typed, then Cancel", valid, "new-orchard-7", IDCANCEL, true, Expect::FileUnchanged},
        {"damaged, OK untouched", "dpapi:00ff", nullptr, IDOK, false, Expect::Same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        termsim_fixture::removeSettingsFile(settingsFile_);
        termsim_fixture::writeTcpSettings(settingsFile_, 7777);
        storeKey(c.stored);
        const std::string before = readSettingsFile(settingsFile_);
        std::string shown;
        runDialog(dev_, [&](uidriver::Driver& ui) {
            shown = ui.Text(IDC_ZQ_KEY);
            if (c.typed) typeKey(ui, c.typed);
            ui.Click(c.button);
        });
        EXPECT_EQ(c.placeholderShown ? 8u : 0u, shown.size()) << shown;
        EXPECT_EQ("", passphraseIn(shown));
        const std::string after = readCommSetting(settingsFile_, "Key");
        std::string passphrase;
        switch (c.expect) {
            case Expect::Same:
                EXPECT_EQ(c.stored, after);
                break;
            case Expect::Removed:
                EXPECT_EQ("absent", readCommSetting(settingsFile_, "Key", "absent"));
                break;
            case Expect::Replaced:
                EXPECT_TRUE(unprotectPassphrase(after, passphrase)) << after;
                EXPECT_EQ(c.typed, passphrase);
                EXPECT_EQ(std::string::npos, readSettingsFile(settingsFile_).find(c.typed));
                break;
            case Expect::FileUnchanged:
                EXPECT_EQ(before, readSettingsFile(settingsFile_));
                break;
        }
    }
}

}  // namespace
}  // namespace zqtest
