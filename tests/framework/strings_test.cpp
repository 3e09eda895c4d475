// String-table entries: 8-bit and wide loading, and missing entries.
#include <gtest/gtest.h>

#include "framework.h"
#include "probe_resource.h"

namespace {

// Loads string-table entries by id in both forms. A missing entry gives an empty string, and the
// 8-bit form must equal the wide text converted to the system code page, so its expected bytes are
// computed at run time.
TEST(ResourceString, LoadsEntriesAndGivesEmptyForMissingOnes) {
    EXPECT_EQ(LoadResourceString(IDS_PROBE_ASCII), "Plain text");
    EXPECT_EQ(LoadResourceStringW(IDS_PROBE_ASCII), L"Plain text");
    EXPECT_EQ(LoadResourceStringW(IDS_PROBE_CHINESE), L"关于探针");
    EXPECT_EQ(LoadResourceString(IDS_PROBE_MISSING), "");
    EXPECT_EQ(LoadResourceStringW(IDS_PROBE_MISSING), L"");
}

TEST(ResourceString, EightBitFormIsTheWideTextInTheSystemCodePage) {
    const std::wstring wide = LoadResourceStringW(IDS_PROBE_CHINESE);
    char expected[64] = {};
    // Length -1 converts the terminator too.
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, expected, sizeof expected, nullptr, nullptr);
    EXPECT_EQ(LoadResourceString(IDS_PROBE_CHINESE), expected);
}

}  // namespace
