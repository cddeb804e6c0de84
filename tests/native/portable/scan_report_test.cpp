/*
 * Checks that a non-empty driver report is followed by CR LF and then the computer block. An empty
 * report gives empty text, and the count in asked shows the block's producer is never called.
 */
#include "portable/scan/scan_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScanResult, ReportThenLineBreakThenComputerBlock) {
  int asked = 0;
  const auto block = [&asked] {
    ++asked;
    return std::wstring(L"\r\nbios=X\r\nCSName=PC");
  };
  EXPECT_EQ(qb::portable::GetScanResult_V2(L"\r\ndriver_1=A", block),
            L"\r\ndriver_1=A\r\n\r\nbios=X\r\nCSName=PC");
  EXPECT_EQ(asked, 1);
}

TEST(ScanResult, EmptyReportGivesEmptyTextWithoutAskingForTheBlock) {
  int asked = 0;
  const auto block = [&asked] {
    ++asked;
    return std::wstring(L"block");
  };
  EXPECT_EQ(qb::portable::GetScanResult_V2(L"", block), L"");
  EXPECT_EQ(asked, 0);
}

}  // namespace
