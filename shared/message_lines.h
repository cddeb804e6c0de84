#pragma once
// Line breaks that keep a message box within the screen. A message box wraps its text at blanks
// only, so a run without blanks (a long path) makes the box as wide as the run. Such a run gets
// line breaks of its own: after its last backslash that still fits on the line, else between two
// characters. The message's characters stay exactly as they are, in the same order.
#include <functional>
#include <string>
#include <string_view>

namespace qb {

// How wide one line of text is drawn, in pixels of the box's font.
using TextWidth = std::function<int(std::string_view line)>;
// True for the first byte of a two-byte character (in a double-byte code page).
using IsLeadByte = std::function<bool(unsigned char byte)>;

// What is put between two pieces of a run.
inline constexpr std::string_view kRunBreak = "\r\n";

// The text with kRunBreak put into every run of non-blank characters wider than maxWidth, so
// that each piece is at most maxWidth wide (a single character wider than that stands alone).
// Blanks, tabs, the text's own line breaks and the runs that fit are left as they are. A
// two-byte character is never split; isLeadByte may be empty for a single-byte code page.
std::string BreakLongRuns(std::string_view text, int maxWidth, const TextWidth& width,
                          const IsLeadByte& isLeadByte = nullptr);

}  // namespace qb
