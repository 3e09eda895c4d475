// Resources of the framework tests.
#pragma once

// Ids 299, 399 and 1099 must stay without a resource, since tests use them for lookups that fail.
#define IDD_PROBE 200
#define IDD_MISSING 299
#define IDS_PROBE_ASCII 300
#define IDS_PROBE_CHINESE 301
#define IDS_PROBE_MISSING 399

#define IDC_FIRST_MATCH 1010
#define IDC_SLOT_A 1011
#define IDC_SLOT_B 1012
#define IDC_BASE_ONLY 1013
#define IDC_CHECK 1020
#define IDC_BAR 1030
#define IDC_ABSENT 1099
