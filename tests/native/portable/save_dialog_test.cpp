/*
 * Checks the fixed inputs of a save-as dialog and the helpers that read its outcome: the filter
 * text, the file name buffer, the flag word, the structure size, the path taken from the buffer,
 * the version test on a fixed file information block and the notification that switches the view.
 * Each helper is a pure function of its arguments, so every case calls it directly with literal
 * values.
 */
#include "portable/scan/save_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(SaveDialogTexts, FilterFileBufferAndFlags) {
  // The s suffix keeps the embedded NULs, which a plain literal would cut at the first one. Each
  // description is followed by its pattern, and the extra NUL at the end closes the list.
  EXPECT_EQ(qb::portable::SaveDialogFilter(), "All Files (*.*)\0*.*\0HTML (.html)\0*.html\0\0"s);
  // The buffer is the suggested name followed by 700 NULs, so its length is the name's length plus
  // 700. An empty name leaves only the NULs.
  EXPECT_EQ(qb::portable::SaveDialogFileBuffer("drivers"), "drivers" + std::string(700, '\0'));
  EXPECT_EQ(qb::portable::SaveDialogFileBuffer(""), std::string(700, '\0'));
  // OFN_OVERWRITEPROMPT, HIDEREADONLY, NOCHANGEDIR, ENABLEHOOK, EXTENSIONDIFFERENT, EXPLORER,
  // ENABLESIZING, FORCESHOWHIDDEN.
  EXPECT_EQ(qb::portable::kSaveDialogFlags,
            0x2u | 0x4u | 0x8u | 0x20u | 0x400u | 0x80000u | 0x800000u | 0x10000000u);
}

TEST(SaveDialogTexts, ChosenPathIsTheBufferUpToItsFirstNulAndOnlyWhenAccepted) {
  const std::string buffer =
      "C:\\users\\ann\\desktop\\drivers.html\0drivers"s + std::string(600, '\0');
  EXPECT_EQ(qb::portable::ChosenPath(true, buffer), "C:\\users\\ann\\desktop\\drivers.html");
  EXPECT_EQ(qb::portable::ChosenPath(false, buffer), "");
  EXPECT_EQ(qb::portable::ChosenPath(true, std::string(700, '\0')), "");
  EXPECT_EQ(qb::portable::ChosenPath(true, "no NUL at all"), "no NUL at all");
}

TEST(SaveDialogTexts, StructureSizeFollowsTheLibraryVersion) {
  // The first size is picked when the flag is true and the second otherwise, whatever the two
  // numbers are.
  EXPECT_EQ(qb::portable::SaveDialogStructSize(true, 88, 76), 88u);
  EXPECT_EQ(qb::portable::SaveDialogStructSize(false, 88, 76), 76u);
  EXPECT_EQ(qb::portable::SaveDialogStructSize(true, 152, 136), 152u);
}

// A fixed file information block whose dwFileVersionMS is major.minor.
std::vector<unsigned char> FixedInfo(unsigned major, unsigned minor) {
  std::vector<unsigned char> block(52, 0);
  block[0] = 0xBD, block[1] = 0x04, block[2] = 0xEF, block[3] = 0xFE;  // signature
  // The version words are little-endian: minor in bytes 8 and 9, major in bytes 10 and 11, so
  // major is the high half of the 32-bit value.
  block[8] = minor & 0xFF, block[9] = minor >> 8;
  block[10] = major & 0xFF, block[11] = major >> 8;
  return block;
}

TEST(SaveDialogTexts, VersionFiveOrLaterIsReadFromTheMajorWord) {
  struct Case {
    unsigned major, minor;
    bool five;
  };
  // 0.5 gives false because the minor word is not consulted. 0x105 puts bits in both bytes of the
  // major word.
  for (const Case& c : {Case{4, 99, false}, Case{5, 0, true}, Case{6, 2900, true},
                        Case{0, 5, false}, Case{0x105, 0, true}}) {
    const auto block = FixedInfo(c.major, c.minor);
    EXPECT_EQ(qb::portable::IsMajorVersion5OrLater(block.data(), block.size()), c.five)
        << c.major << "." << c.minor;
  }
  const auto block = FixedInfo(6, 0);
  // The major word ends at offset 12, so a length of 11 must be refused even though the bytes
  // exist in the block.
  EXPECT_FALSE(qb::portable::IsMajorVersion5OrLater(block.data(), 11))
      << "too short to hold the word";
  EXPECT_FALSE(qb::portable::IsMajorVersion5OrLater(nullptr, 52));
}

TEST(SaveDialogTexts, OnlyAFolderChangeNotificationSwitchesTheView) {
  // Only the message 78 together with code -603 switches the view. The same code under message 273
  // does not, and neither do the other codes under 78.
  EXPECT_TRUE(qb::portable::SwitchesToDetailsView(78, -603));
  EXPECT_FALSE(qb::portable::SwitchesToDetailsView(78, -602));   // CDN_SELCHANGE
  EXPECT_FALSE(qb::portable::SwitchesToDetailsView(78, -601));   // CDN_INITDONE
  EXPECT_FALSE(qb::portable::SwitchesToDetailsView(273, -603));  // WM_COMMAND
}

}  // namespace
