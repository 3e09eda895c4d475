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
#define IDC_ZQ_KEY 1007

// Its caption and what it tells of a field that fails its check, in the
// languages of its template.
#define IDS_ZQ_CAPTION 200
#define IDS_ZQ_BAD_LINK 201
#define IDS_ZQ_BAD_HOST 202
#define IDS_ZQ_BAD_PORT 203
#define IDS_ZQ_BAD_COM_PORT 204
#define IDS_ZQ_BAD_BAUD_RATE 205
#define IDS_ZQ_KEY_NOT_STORED 206
