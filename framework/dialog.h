// CDialog: a modal dialog built from a dialog template in the module's
// resources. The object owns its window's procedure from the window's creation
// to its last message, so WindowProc sees every message first.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "data_exchange.h"
#include "wnd.h"

class CDialog : public CWnd {
public:
    // `parent` null: the application's main window (or the thread's active
    // window) becomes the owner, unless the dialog is that main window itself.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window from the template, runs it until EndDialog, destroys
    // it; returns the end code, or -1 when the window could not be created.
    INT_PTR DoModal();
    void EndDialog(int result);

    // Loads the template in `language` (a MAKELANGID value) instead of the one
    // the platform's resource loader would choose; 0 restores the platform's choice.
    void SetTemplateLanguage(LANGID language) { m_templateLanguage = language; }

    // Runs the data exchange in the given direction (FALSE: members to
    // controls, TRUE: controls to members); FALSE when a control was missing.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Called by DDX_Control: the wrapper is detached when the dialog's window goes.
    void BindControl(CWnd* control);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ClassMessageMap();

    LRESULT HandleNcCreate(WPARAM wParam, LPARAM lParam);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

protected:
    void PostNcDestroy() override;

private:
    HRSRC FindTemplate() const;
    void KeepCaption(LPCWSTR caption);
    HWND DefaultOwner() const;
    void CenterOverOwner();
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

    UINT m_templateId;
    CWnd* m_pParentWnd;
    LANGID m_templateLanguage = 0;
    std::vector<CWnd*> m_boundControls;
    std::wstring m_caption;  // the template's caption, from creation to WM_NCCREATE
};
