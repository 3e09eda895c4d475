// The framework's modal dialog on a real window: event tables, the window
// procedure override, default processing, data exchange, the progress bar
// wrapper, creation failures, ownership and the application's main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework.h"
#include "probe_resource.h"
#include "ui_driver.h"

namespace {

CWinApp g_testApp;

// Lower level of a two-level event table. IDC_BASE_ONLY has no entry in Probe, so its click must
// climb to this table; IDC_FIRST_MATCH has entries in both, so OnShadowed must not run for a
// Probe.
class ProbeBase : public CDialog {
public:
    explicit ProbeBase(UINT templateId = IDD_PROBE) : CDialog(templateId) {}

    // The virtual call yields the table of the object's real class, while the static function
    // names one class's table, which is what a derived class links to as its base.
    const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }
    static const MessageMap* ClassMessageMap() {
        static constexpr MessageMapEntry kEntries[] = {
            OnCommand<&ProbeBase::OnBaseOnly>(IDC_BASE_ONLY),
            OnCommand<&ProbeBase::OnShadowed>(IDC_FIRST_MATCH),
        };
        static constexpr MessageMap kMap = MakeMessageMap(&CDialog::ClassMessageMap, kEntries);
        return &kMap;
    }

    void OnBaseOnly() { calls.push_back("base"); }
    void OnShadowed() { calls.push_back("base shadowed"); }

    std::vector<std::string> calls;
};

class Probe : public ProbeBase {
public:
    using ProbeBase::ProbeBase;

    const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }
    static const MessageMap* ClassMessageMap() {
        // Order matters: the first two entries share an id, and swapping them would record
        // "second" instead of "first". The number in a slot entry is passed to OnSlot, so one
        // handler serves two controls and 7 becomes "slot 7".
        static constexpr MessageMapEntry kEntries[] = {
            OnCommand<&Probe::OnFirst>(IDC_FIRST_MATCH),
            OnCommand<&Probe::OnSecond>(IDC_FIRST_MATCH),
            OnCommand<&Probe::OnSlot>(IDC_SLOT_A, 7),
            OnCommand<&Probe::OnSlot>(IDC_SLOT_B, 8),
            OnMessage<&Probe::OnSetText>(WM_SETTEXT),
        };
        // The base is linked by function address, a constant expression, because its table is a
        // local static that cannot be named from here.
        static constexpr MessageMap kMap = MakeMessageMap(&ProbeBase::ClassMessageMap, kEntries);
        return &kMap;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recording stops at 64 entries, so messages.back() is the current message only up to
        // there. OnInitDialog relies on that: with 64 or more messages ahead of WM_INITDIALOG,
        // initSawInitMessage would be false.
        if (messages.size() < 64) messages.push_back(message);
        return ProbeBase::WindowProc(message, wParam, lParam);
    }

    BOOL OnInitDialog() override {
        // True only if WM_INITDIALOG passed through WindowProc before this call and no other
        // message was recorded in between.
        initSawInitMessage = !messages.empty() && messages.back() == WM_INITDIALOG;
        userDataAtInit = GetWindowLongPtrA(m_hWnd, GWLP_USERDATA);
        return CDialog::OnInitDialog();
    }

    // One function serves both directions. The exchange at opening attaches bar and ticks the box
    // from checked; UpdateData(TRUE) runs it again and reads the box back.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_BAR, bar);
        DDX_Check(dx, IDC_CHECK, checked);
        // Off by default. When set, the lookup of a control the dialog lacks makes the exchange
        // fail, after the two steps above have run.
        if (exchangeMissing) DDX_Control(dx, IDC_ABSENT, absent);
    }

    void OnFirst() { calls.push_back("first"); }
    void OnSecond() { calls.push_back("second"); }
    void OnSlot(int slot) { calls.push_back("slot " + std::to_string(slot)); }
    // Recording alone would swallow the message; Default() passes on the one being handled, so the
    // caption really changes.
    LRESULT OnSetText(WPARAM, LPARAM lParam) {
        calls.push_back(std::string("set text ") + reinterpret_cast<const char*>(lParam));
        return Default();
    }

    std::vector<UINT> messages;
    bool initSawInitMessage = false;
    LONG_PTR userDataAtInit = 0;
    CProgressCtrl bar;
    CWnd absent;
    int checked = 0;
    bool exchangeMissing = false;
};

// Returns DoModal's result, the end code. The script has to end the dialog itself, since DoModal
// does not return before that.
INT_PTR RunProbe(Probe& probe, const std::function<void(uidriver::Driver&)>& script) {
    return uidriver::RunModal([&] { return probe.DoModal(); }, script);
}

// Entries are tried in order (the first match wins), a slot argument reaches
// its handler, and the base class's table answers what the class's does not.
struct ClickCase {
    int id;
    const char* call;
};

class EventTableTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(EventTableTest, ClickReachesExactlyOneHandler) {
    Probe probe;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Click(GetParam().id);
        // Cancelling only after the handler has run keeps the dialog from closing with the click
        // still unhandled.
        ui.WaitUntil([&] { return !probe.calls.empty(); }, "the click's handler");
        ui.Click(IDCANCEL);
    });
    // Comparing the whole list also shows that no second handler ran: a click tried against
    // further entries would add "second" or "base shadowed" after "first".
    EXPECT_EQ(probe.calls, std::vector<std::string>{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EventTableTest,
    ::testing::Values(ClickCase{IDC_FIRST_MATCH, "first"}, ClickCase{IDC_SLOT_A, "slot 7"},
                      ClickCase{IDC_SLOT_B, "slot 8"}, ClickCase{IDC_BASE_ONLY, "base"}),
    [](const auto& info) { return "Control" + std::to_string(info.param.id); });

// Windows can send WM_GETMINMAXINFO ahead of WM_NCCREATE, so either one counts as the first
// message.
TEST(DialogWindowProc, SeesEveryMessageFromCreationOn) {
    Probe probe;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Click(IDCANCEL);
    });
    ASSERT_FALSE(probe.messages.empty());
    // The procedure is ours before the window's first message.
    EXPECT_TRUE(probe.messages.front() == WM_GETMINMAXINFO || probe.messages.front() == WM_NCCREATE)
        << "first message 0x" << std::hex << probe.messages.front();
    EXPECT_TRUE(probe.initSawInitMessage);
    EXPECT_EQ(probe.userDataAtInit, reinterpret_cast<LONG_PTR>(&probe));
    // Window gone: the wrapper forgets it, and so do the wrappers it attached.
    EXPECT_EQ(probe.m_hWnd, nullptr);
    EXPECT_EQ(probe.bar.m_hWnd, nullptr);
}

// SetWindowText sends WM_SETTEXT, which the table routes to OnSetText. The caption shows that
// Default() carried the text on, and the single recorded call shows that it did not enter the
// handler again.
TEST(DialogDefault, PassesTheMessageOnUnchanged) {
    Probe probe;
    std::string caption;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        ui.Call([&] { probe.SetWindowText("renamed"); });
        caption = uidriver::WindowText(dialog);
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(caption, "renamed");
    EXPECT_EQ(probe.calls, std::vector<std::string>{"set text renamed"});
}

// The standard buttons end the dialog with their own ids, so a case holds the same number twice.
struct EndCase {
    int button;
    INT_PTR endCode;
};

class DialogEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DialogEndTest, OkAndCancelEndWithTheirCodes) {
    Probe probe;
    const INT_PTR end = RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Click(GetParam().button);
    });
    EXPECT_EQ(end, GetParam().endCode);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogEndTest,
                         ::testing::Values(EndCase{IDOK, IDOK}, EndCase{IDCANCEL, IDCANCEL}),
                         [](const auto& info) {
                             return std::string(info.param.button == IDOK ? "Ok" : "Cancel");
                         });

TEST(DialogEnd, EndDialogCodeIsReturned) {
    Probe probe;
    const INT_PTR end = RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        // 42 is no standard button id, so the result can only come from this argument.
        ui.Call([&] { probe.EndDialog(42); });
    });
    EXPECT_EQ(end, 42);
}

TEST(DialogCreation, MissingTemplateGivesMinusOneAndNoWindow) {
    Probe probe(IDD_MISSING);
    g_testApp.m_pMainWnd = &probe;
    EXPECT_EQ(probe.DoModal(), -1);
    EXPECT_EQ(probe.m_hWnd, nullptr);
    // No window was created whose destruction could clear the pointer, and the probe is a local:
    // without this line the shared application object would keep a dangling address.
    g_testApp.m_pMainWnd = nullptr;
}

TEST(DialogCreation, DestroyingTheMainWindowClearsThePointer) {
    Probe probe;
    g_testApp.m_pMainWnd = &probe;
    CWnd* mainDuringRun = nullptr;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        // Read while the dialog is open, to tell a pointer cleared at destruction from one lost
        // earlier.
        mainDuringRun = g_testApp.m_pMainWnd;
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(mainDuringRun, &probe);
    EXPECT_EQ(g_testApp.m_pMainWnd, nullptr);
}

TEST(DialogCreation, OpensCentredOnTheWorkArea) {
    Probe probe;
    RECT frame = {}, area = {};
    RunProbe(probe, [&](uidriver::Driver& ui) {
        GetWindowRect(ui.WaitShown(), &frame);
        ui.Click(IDCANCEL);
    });
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Integer halving drops half a pixel, so 101 and 402 give 251 for a true centre of 251.5;
    // hence the tolerance of 1.
    EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

TEST(DialogCreation, NestedDialogWithoutParentIsOwnedByTheRunningOne) {
    Probe outer;
    Probe inner;
    HWND innerOwner = nullptr;
    HWND outerWindow = nullptr;
    RunProbe(outer, [&](uidriver::Driver& ui) {
        outerWindow = ui.WaitShown();
        // Posted, not called: the inner DoModal returns only when its dialog closes, and the
        // script must go on to find and cancel it.
        ui.Post([&] { inner.DoModal(); });
        HWND nested = ui.WaitForOtherDialog("the nested dialog");
        innerOwner = GetWindow(nested, GW_OWNER);
        // The nested dialog goes first, because a modal dialog keeps its owner disabled while it
        // is open.
        ui.PressDialogButton(nested, IDCANCEL);
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(innerOwner, outerWindow);
}

struct LanguageCase {
    const char* name;
    LANGID language;
    const char* caption;
};

class TemplateLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TemplateLanguageTest, OverrideLoadsThatVariant) {
    Probe probe;
    // Must come before DoModal, which picks the template variant when it creates the window.
    probe.SetTemplateLanguage(GetParam().language);
    std::string caption;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        caption = uidriver::StoredWindowText(ui.MainDialog());
        ui.Click(IDCANCEL);
    });
    // The template's caption whole, whatever the system code page.
    EXPECT_EQ(caption, GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TemplateLanguageTest,
    ::testing::Values(
        LanguageCase{"English", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "Probe"},
        LanguageCase{"Chinese", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), "探针"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataExchange, CheckBoxFollowsTheDirection) {
    Probe probe;
    probe.checked = 1;
    bool tickedAtStart = false;
    // Neither checked nor unchecked, so the test fails if the save never runs.
    int afterSave = -1;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        tickedAtStart = ui.IsChecked(IDC_CHECK);
        // BM_SETCHECK changes only the control; probe.checked stays 1 until UpdateData(TRUE)
        // copies the new state.
        SendMessageA(ui.Control(IDC_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
        ui.Call([&] {
            probe.UpdateData(TRUE);
            afterSave = probe.checked;
        });
        ui.Click(IDCANCEL);
    });
    EXPECT_TRUE(tickedAtStart);
    EXPECT_EQ(afterSave, 0);
}

TEST(DataExchange, ControlIsAttachedOnceAndMissingControlFails) {
    Probe probe;
    HWND attached = nullptr, afterSecond = nullptr, bar = nullptr;
    // Both start as the opposite of what is expected, so a call that never ran cannot pass.
    BOOL withMissing = TRUE, withoutMissing = FALSE;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        bar = ui.Control(IDC_BAR);
        ui.Call([&] {
            attached = probe.bar.m_hWnd;
            // Once attached, a later exchange leaves the wrapper alone.
            probe.bar.m_hWnd = probe.GetDlgItem(IDC_CHECK).m_hWnd;
            withoutMissing = probe.UpdateData(TRUE);
            afterSecond = probe.bar.m_hWnd;
            // Gives the wrapper its own control back before the next exchange and the closing of
            // the dialog.
            probe.bar.m_hWnd = attached;
            probe.exchangeMissing = true;
            withMissing = probe.UpdateData(TRUE);
        });
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(attached, bar);
    EXPECT_NE(afterSecond, bar);
    EXPECT_TRUE(withoutMissing);
    EXPECT_FALSE(withMissing);
}

TEST(DataExchange, OkStopsWhenTheExchangeFails) {
    Probe probe;
    probe.exchangeMissing = true;
    bool stillOpen = false;
    const INT_PTR end = RunProbe(probe, [&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        ui.Click(IDOK);
        // A refused OK gives no signal to wait for, so a wrongly accepted one gets 200 ms to close
        // the window.
        Sleep(200);
        stillOpen = IsWindow(dialog) != FALSE;
        ui.Click(IDCANCEL);
    });
    EXPECT_TRUE(stillOpen);
    // The end code shows that the later Cancel closed the dialog, not the OK before it.
    EXPECT_EQ(end, IDCANCEL);
}

struct RangeCase {
    short lower, upper;
    int position;
};

class ProgressCtrlTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ProgressCtrlTest, RangeAndPositionRoundTrip) {
    Probe probe;
    int lower = 0, upper = 0, position = 0;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Call([&] {
            // The range goes first because a progress bar clamps its position: under the default
            // range of 0 to 100, position 32767 would become 100.
            probe.bar.SetRange(GetParam().lower, GetParam().upper);
            probe.bar.SetPos(GetParam().position);
            probe.bar.GetRange(lower, upper);
            position = probe.bar.GetPos();
        });
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(lower, GetParam().lower);
    EXPECT_EQ(upper, GetParam().upper);
    EXPECT_EQ(position, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ProgressCtrlTest,
                         ::testing::Values(RangeCase{0, 100, 37}, RangeCase{10, 20, 15},
                                           RangeCase{0, 32767, 32767}),
                         [](const auto& info) {
                             // Names read like From10To20. A negative bound would bring in a minus
                             // sign, which googletest does not accept in a test name.
                             return "From" + std::to_string(info.param.lower) + "To" +
                                    std::to_string(info.param.upper);
                         });

TEST(MessageBoxCaption, NullCaptionIsTheApplicationName) {
    Probe probe;
    uidriver::MessageBoxInfo unnamed, named;
    RunProbe(probe, [&](uidriver::Driver& ui) {
        ui.WaitShown();
        // Posted because MessageBox blocks until it is answered, and the script gives the answer.
        ui.Post([&] { probe.MessageBox("no caption"); });
        unnamed = ui.AnswerMessageBox();
        ui.Post([&] { probe.MessageBox("with caption", "Given"); });
        named = ui.AnswerMessageBox();
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(unnamed.caption, "framework_test");
    EXPECT_EQ(unnamed.text, "no caption");
    EXPECT_EQ(named.caption, "Given");
    EXPECT_EQ(g_testApp.m_pszAppName, "framework_test");
}

}  // namespace
