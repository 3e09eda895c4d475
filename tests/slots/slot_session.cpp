/*
 * Runs the main dialog under a test script and gives the scripts their steps: choosing files,
 * typing paths, reading slots, answering the refusal box and ending the dialog. Steps that end the
 * dialog or open a chooser don't wait for the outcome, so a script follows them with a wait on
 * what the dialog shows. `WaitReady` comes first, except that boxes raised during the start must
 * be answered before it.
 */
#include "slot_session.h"

#include "main_dialog_run.h"
#include "slot_controls.h"

namespace slot_tests {

namespace {

// Generous: the machines that run these tests are often busy building.
constexpr DWORD kStepTimeoutMs = 30000;

}  // namespace

// The dialog is looked up only once the script starts. `run` is local, so a script must not keep
// either reference after it returns.
INT_PTR RunDialog(const std::function<void(uidriver::Driver&, CWaveSettingDlg&)>& script) {
    MainDialogRun run;
    return run.Run([&](uidriver::Driver& ui) { script(ui, *run.dialog); }, kStepTimeoutMs);
}

void WaitReady(uidriver::Driver& ui) {
    ui.WaitShown();
    ui.WaitUntil([&] { return ui.Text(IDC_STATUS) == "Welcome!..."; }, "the status line to greet");
}

// Posts what a click on Cancel would send, with no close request, so the settings are not written.
// It returns before the dialog has ended and belongs last in a script.
void EndWithoutSaving(uidriver::Driver& ui) {
    PostMessageA(ui.MainDialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int SlotFlag(uidriver::Driver& ui, CWaveSettingDlg& dialog, int slot) {
    // A message answered by the dialog's thread orders its earlier writes
    // before the read below.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(ui.MainDialog(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ui.TimeoutMs(), &ignored);
    return dialog.m_slotValid[slot];
}

// An empty path cancels the chooser. The size or the box that follows is left to the caller to
// wait for.
void ChooseForSlot(uidriver::Driver& ui, int slot, const std::string& windowsPath) {
    ui.Click(kSlots[slot].browseButtonId);
    if (windowsPath.empty()) {
        ui.CancelOpenFile();
    } else {
        ui.AnswerOpenFile(windowsPath);
    }
}

void ExpectRefusal(uidriver::Driver& ui) {
    const uidriver::MessageBoxInfo box = ui.AnswerMessageBox();
    if (box.text != kFileLengthError) {
        ui.Fail("expected the box \"" + std::string(kFileLengthError) + "\", got \"" + box.text +
                "\"");
    }
}

// Waits for the one sign that the choice has been dealt with: the size when `shown` is given, the
// refusal box when it is null.
void ChooseAndSettle(uidriver::Driver& ui, int slot, const std::string& path, const char* shown) {
    ChooseForSlot(ui, slot, path);
    if (shown != nullptr) {
        WaitSizeText(ui, slot, shown);
    } else {
        ExpectRefusal(ui);
    }
}

// Three separate reads, so call it once the slot has settled, or they may mix old and new state.
SlotView ViewSlot(uidriver::Driver& ui, int slot) {
    return {ui.Text(kSlots[slot].pathEditId), ui.IsEnabled(kSlots[slot].pathEditId),
            ui.Text(kSlots[slot].sizeEditId)};
}

void WaitSizeText(uidriver::Driver& ui, int slot, const std::string& text) {
    const int id = kSlots[slot].sizeEditId;
    ui.WaitUntil([&] { return ui.Text(id) == text; }, "size edit " + std::to_string(id) +
                                                          " to show \"" + text + "\" (it shows \"" +
                                                          ui.Text(id) + "\")");
}

void TypeIntoPathEdit(uidriver::Driver& ui, int slot, const std::string& text) {
    const int id = kSlots[slot].pathEditId;
    ui.FocusControl(id);
    HWND edit = ui.Control(id);
    DWORD_PTR ignored = 0;
    // Selects the old text so that the first typed character replaces it. It is sent, not posted,
    // so the selection is in place before any character arrives.
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, ui.TimeoutMs(), &ignored);
    // Unsigned, so that a byte above 127 isn't sign-extended in the message parameter.
    for (unsigned char c : text) PostMessageA(edit, WM_CHAR, c, 1);
    ui.WaitUntil([&] { return ui.Text(id) == text; },
                 "path edit " + std::to_string(id) + " to show the typed \"" + text + "\"");
}

void RequestClose(uidriver::Driver& ui, CloseRoute route) {
    switch (route) {
        case CloseRoute::WindowMessage:
            PostMessageA(ui.MainDialog(), WM_CLOSE, 0, 0);
            break;
        case CloseRoute::SystemCommand:
            ui.SysCommand(SC_CLOSE);
            break;
        case CloseRoute::AltF4:
            // The key goes to the window with the focus; a settled focus
            // keeps it from reaching a box that is just closing.
            ui.FocusControl(kSlots[SLOT_PASS_ERROR].browseButtonId);
            ui.PressKey(VK_F4, true);
            break;
    }
}

const char* CloseRouteName(CloseRoute route) {
    switch (route) {
        case CloseRoute::WindowMessage:
            return "WindowMessage";
        case CloseRoute::SystemCommand:
            return "SystemCommand";
        case CloseRoute::AltF4:
            return "AltF4";
    }
    // No valid gtest name, so a new route needs its own case above before it can be a test
    // parameter.
    return "?";
}

}  // namespace slot_tests
