#include "shared/message_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fixed-pitch font of 10 pixels a byte and lines of at most 100 pixels: ten bytes a line.
constexpr int kPitch = 10;
constexpr int kMaxWidth = 100;
int FixedWidth(std::string_view line) { return static_cast<int>(line.size()) * kPitch; }

std::string Break(const std::string& text) {
  return qb::BreakLongRuns(text, kMaxWidth, FixedWidth);
}

std::string WithoutRunBreaks(std::string text) {
  for (size_t at; (at = text.find(qb::kRunBreak)) != std::string::npos;)
    text.erase(at, qb::kRunBreak.size());
  return text;
}

TEST(BreakLongRuns, BreaksOnlyRunsWiderThanTheLine) {
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"short text", "Directory selection aborted", "Directory selection aborted"},
      {"every word fits: the box wraps at the blanks itself",
       "Copy the file to your USB and open it on a computer with internet access",
       "Copy the file to your USB and open it on a computer with internet access"},
      {"a run of exactly one line", "C:\\abcdefg", "C:\\abcdefg"},
      {"a path: after the last backslash that fits", "C:\\abc\\defgh\\ij.html",
       "C:\\abc\\\r\ndefgh\\\r\nij.html"},
      {"a run without a backslash: at a character", "abcdefghijklmnopqrstuvwxyz",
       "abcdefghij\r\nklmnopqrst\r\nuvwxyz"},
      {"a backslash only at the start is no place to break", "\\abcdefghijkl",
       "\\abcdefghi\r\njkl"},
      {"a component longer than the line", "C:\\abcdefghijklmnop\\x",
       "C:\\\r\nabcdefghij\r\nklmnop\\x"},
      {"blanks, tabs and the text's own line breaks stay",
       "Error:\r\n\r\nC:\\folder\\subfolder\\file.txt\tend ",
       "Error:\r\n\r\nC:\\folder\\\r\nsubfolder\\\r\nfile.txt\tend "},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Break(c.text), c.expected) << c.what;
}

TEST(BreakLongRuns, APathOf280CharactersFitsLineByLineAndKeepsEveryCharacter) {
  std::string path = "C:\\";
  for (int i = 0; path.size() < 280; ++i) path += "folder" + std::to_string(i % 10) + "\\";
  path.resize(280);
  const std::string message = "Cannot create " + path + ": access denied";
  const int maxWidth = 500;  // fifty bytes

  const std::string wrapped = qb::BreakLongRuns(message, maxWidth, FixedWidth);
  EXPECT_EQ(WithoutRunBreaks(wrapped), message);
  size_t lines = 0;
  for (size_t start = 0; start <= wrapped.size(); ++lines) {
    const size_t end = std::min(wrapped.find(qb::kRunBreak, start), wrapped.size());
    const std::string line = wrapped.substr(start, end - start);
    // Each piece of the path fits; the box wraps "Cannot create" and ": access denied" itself.
    for (size_t w = 0, e; w < line.size(); w = e + 1) {
      e = std::min(line.find(' ', w), line.size());
      EXPECT_LE(FixedWidth(line.substr(w, e - w)), maxWidth) << line;
    }
    if (end < wrapped.size()) {
      EXPECT_EQ(line.back(), '\\') << "broken inside a folder name";
    }
    start = end + qb::kRunBreak.size();
  }
  EXPECT_GE(lines, 6u);
}

TEST(BreakLongRuns, NeverSplitsATwoByteCharacter) {
  // "\x82" opens a two-byte character here, as lead bytes do in a double-byte code page; its
  // second byte may be 0x5C, a backslash when read alone.
  const auto isLead = [](unsigned char byte) { return byte == 0x82; };
  const std::string run = "abcdefghi\x82\\jklmnopq";
  EXPECT_EQ(qb::BreakLongRuns(run, kMaxWidth, FixedWidth, isLead), "abcdefghi\r\n\x82\\jklmnopq");
  // Read byte by byte, the same run breaks between the two bytes.
  EXPECT_EQ(qb::BreakLongRuns(run, kMaxWidth, FixedWidth), "abcdefghi\x82\r\n\\jklmnopq");
}

TEST(BreakLongRuns, ACharacterWiderThanTheLineStandsAloneAndALongRunEnds) {
  const auto wideW = [](std::string_view line) {
    int width = 0;
    for (char c : line) width += c == 'W' ? 150 : kPitch;
    return width;
  };
  EXPECT_EQ(qb::BreakLongRuns("abWcd", kMaxWidth, wideW), "ab\r\nW\r\ncd");

  // A hostile 100000-character value: ten thousand lines, each measured only a few times.
  long measured = 0;
  const auto counting = [&](std::string_view line) {
    measured += static_cast<long>(line.size());
    return FixedWidth(line);
  };
  const std::string huge(100000, 'x');
  const std::string wrapped = qb::BreakLongRuns(huge, kMaxWidth, counting);
  EXPECT_EQ(WithoutRunBreaks(wrapped), huge);
  EXPECT_EQ(wrapped.size(), huge.size() + 9999 * qb::kRunBreak.size());
  EXPECT_LT(measured, 100L * static_cast<long>(huge.size()));
}

}  // namespace
