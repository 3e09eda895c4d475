#include "dialog.h"

#include "win_app.h"

namespace {

// The dialog whose window is being created on this thread: the creation hook
// hands it the window before the window's first message.
thread_local CDialog* t_creatingDialog = nullptr;
thread_local HHOOK t_creationHook = nullptr;

// RT_DIALOG in its 8-bit form.
const LPCSTR kDialogResourceType = MAKEINTRESOURCEA(5);

bool IsDialogWindow(HWND window) {
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}

void StopCreationHook() {
    if (t_creationHook != nullptr) ::UnhookWindowsHookEx(t_creationHook);
    t_creationHook = nullptr;
    t_creatingDialog = nullptr;
}

RECT WorkArea() {
    RECT area = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

const MessageMap* CDialog::ClassMessageMap() {
    static constexpr MessageMapEntry kEntries[] = {
        OnMessage<&CDialog::HandleNcCreate>(WM_NCCREATE),
        OnMessage<&CDialog::HandleInitDialog>(WM_INITDIALOG),
        OnCommand<&CDialog::OnOK>(IDOK),
        OnCommand<&CDialog::OnCancel>(IDCANCEL),
    };
    static constexpr MessageMap kMap = MakeMessageMap(&CWnd::ClassMessageMap, kEntries);
    return &kMap;
}

const MessageMap* CDialog::GetMessageMap() const { return ClassMessageMap(); }

HRSRC CDialog::FindTemplate() const {
    HINSTANCE module = GetResourceHandle();
    if (m_templateLanguage != 0) {
        return ::FindResourceExA(module, kDialogResourceType, MAKEINTRESOURCEA(m_templateId),
                                 m_templateLanguage);
    }
    return ::FindResourceA(module, MAKEINTRESOURCEA(m_templateId), kDialogResourceType);
}

HWND CDialog::DefaultOwner() const {
    if (m_pParentWnd != nullptr) return m_pParentWnd->m_hWnd;
    CWinApp* app = GetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this &&
        app->m_pMainWnd->m_hWnd != nullptr) {
        return app->m_pMainWnd->m_hWnd;
    }
    return ::GetActiveWindow();
}

INT_PTR CDialog::DoModal() {
    HINSTANCE module = GetResourceHandle();
    HRSRC found = FindTemplate();
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    auto* dialogTemplate =
        static_cast<const DLGTEMPLATE*>(loaded ? ::LockResource(loaded) : nullptr);
    if (dialogTemplate == nullptr) return -1;

    // Created with the wide call: the dialog manager then hands the template's
    // UTF-16 texts to the windows unchanged. The 8-bit call would first convert
    // them to the system code page (Wine does), losing every character the code
    // page lacks, such as the Chinese texts on an English system.
    t_creatingDialog = this;
    t_creationHook =
        ::SetWindowsHookExW(WH_CBT, &CDialog::CreationHook, nullptr, ::GetCurrentThreadId());
    const INT_PTR result =
        ::DialogBoxIndirectParamW(module, dialogTemplate, DefaultOwner(), &CDialog::DialogProc, 0);
    StopCreationHook();
    return result;
}

LRESULT CALLBACK CDialog::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && t_creatingDialog != nullptr && IsDialogWindow(window)) {
        CDialog* dialog = t_creatingDialog;
        StopCreationHook();
        dialog->KeepCaption(reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->lpszName);
        dialog->SubclassWindow(window);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Everything is handled in the subclassed window procedure; the dialog
// manager's own processing is what Default() reaches.
INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_failed ? FALSE : TRUE;
}

void CDialog::BindControl(CWnd* control) { m_boundControls.push_back(control); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::KeepCaption(LPCWSTR caption) {
    m_caption.clear();
    if (caption != nullptr && !IS_INTRESOURCE(caption)) m_caption = caption;
}

LRESULT CDialog::HandleNcCreate(WPARAM, LPARAM) {
    const LRESULT result = Default();
    // The window procedure is 8-bit, so the creation message reached it with
    // the caption already in the system code page. The template's own text is
    // stored directly, past the procedure, so that no conversion touches it.
    if (result != FALSE && !m_caption.empty()) {
        ::DefWindowProcW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_caption.c_str()));
    }
    m_caption.clear();
    return result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    RECT before = {};
    ::GetWindowRect(m_hWnd, &before);
    const BOOL result = OnInitDialog();
    RECT after = {};
    ::GetWindowRect(m_hWnd, &after);
    // A dialog that its initialisation did not place opens centred.
    if (::EqualRect(&before, &after)) CenterOverOwner();
    return result;
}

void CDialog::CenterOverOwner() {
    const RECT area = WorkArea();
    RECT frame = area;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &frame);
    }
    RECT self = {};
    ::GetWindowRect(m_hWnd, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    int x = (frame.left + frame.right - width) / 2;
    int y = (frame.top + frame.bottom - height) / 2;
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialog::PostNcDestroy() {
    for (CWnd* control : m_boundControls) control->Detach();
    m_boundControls.clear();
}
