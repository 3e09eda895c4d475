// Resource identifiers of the library's communication settings dialog. They
// live in the library's own resources, apart from the program's.
#pragma once

#define IDD_ZQ_COMM_SETTINGS 100

#define IDC_ZQ_LINK_TCP 1001
#define IDC_ZQ_LINK_SERIAL 1002
#define IDC_ZQ_HOST 1003
#define IDC_ZQ_PORT 1004
#define IDC_ZQ_COM_PORT 1005
#define IDC_ZQ_BAUD_RATE 1006
