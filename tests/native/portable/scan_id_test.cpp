/*
 * Checks how a scan id is made from GUID fields. The three numbers and eight bytes are written as
 * upper-case hex, zero-padded to 8, 4, 4 and 2 digits each, with no separators, giving 32
 * characters. NewScanId asks a generator to fill the fields and gives an empty id when the
 * generator returns false.
 */
#include "portable/app/scan_id.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PortableScanId, FormatsEachPartWithLeadingZerosInUpperCase) {
  struct Case {
    qb::portable::GuidFields guid;
    const wchar_t* id;
  };
  // For example, 0xABCD becomes 0000ABCD, 0x12 becomes 0012 and the byte 1 becomes 01.
  const std::vector<Case> cases = {
      {{0xABCD, 0x12, 0xBCD, {1, 2, 3, 4, 5, 6, 7, 8}}, L"0000ABCD00120BCD0102030405060708"},
      {{0, 0, 0, {}}, L"00000000000000000000000000000000"},
      {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}},
       L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {{0x6b29fc40, 0xca47, 0x1067, {0xb3, 0x1d, 0x00, 0xdd, 0x01, 0x06, 0x62, 0xda}},
       L"6B29FC40CA471067B31D00DD010662DA"},
  };
  for (const Case& c : cases) EXPECT_EQ(qb::portable::FormatScanId(c.guid), c.id);
}

TEST(PortableScanId, NewIdFormatsTheGeneratedGuidOrIsEmptyWhenNoneIsMade) {
  EXPECT_EQ(qb::portable::NewScanId([](qb::portable::GuidFields& g) {
              g = {0xABCD, 0x12, 0xBCD, {1, 2, 3, 4, 5, 6, 7, 8}};
              return true;
            }),
            L"0000ABCD00120BCD0102030405060708");
  // A false return alone decides the empty id. The field the generator changed must not reach the
  // result.
  EXPECT_EQ(qb::portable::NewScanId([](qb::portable::GuidFields& g) {
              g.data1 = 0x12345678;  // a generator that fails after touching the fields
              return false;
            }),
            L"");
}

}  // namespace
