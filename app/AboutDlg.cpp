/*
 * Gives the About box an empty message map linked to CDialog's, so a lookup finds only the base
 * handlers.
 */
#include "AboutDlg.h"

CAboutDlg::CAboutDlg() : CDialog(IDD) {}

CAboutDlg::~CAboutDlg() = default;

const MessageMap* CAboutDlg::ClassMessageMap() {
    static constexpr MessageMap kMap = {&CDialog::ClassMessageMap, nullptr, 0};
    return &kMap;
}

const MessageMap* CAboutDlg::GetMessageMap() const { return ClassMessageMap(); }

void CAboutDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }
