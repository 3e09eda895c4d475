// The About box: template IDD_ABOUTBOX, no state, everything left to CDialog.
#pragma once

#include "framework.h"
#include "resource.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };

    CAboutDlg();
    ~CAboutDlg() override;

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ClassMessageMap();
    void DoDataExchange(CDataExchange* dx) override;
};
