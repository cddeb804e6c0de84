#include "shared/message_lines.h"

#include <algorithm>
#include <vector>

namespace qb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where each character of the run starts, followed by the run's length.
std::vector<size_t> CharacterStarts(std::string_view run, const IsLeadByte& isLeadByte) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < run.size();) {
    starts.push_back(i);
    const bool twoBytes =
        isLeadByte && i + 1 < run.size() && isLeadByte(static_cast<unsigned char>(run[i]));
    i += twoBytes ? 2 : 1;
  }
  starts.push_back(run.size());
  return starts;
}

// Splits one run into pieces that fit, with kRunBreak between them.
class RunBreaker {
 public:
  RunBreaker(std::string_view run, int maxWidth, const TextWidth& width,
             const IsLeadByte& isLeadByte)
      : run_(run),
        max_width_(maxWidth),
        width_(width),
        starts_(CharacterStarts(run, isLeadByte)),
        // Every character is at least one pixel wide, so no piece holds more than maxWidth of
        // them: measuring stops there, also in a run of 100000 characters.
        max_characters_(static_cast<size_t>(maxWidth)) {}

  std::string Pieces() const {
    std::string out;
    const size_t count = starts_.size() - 1;
    size_t first = 0;
    while (!RestFits(first)) {
      const size_t end = PieceEnd(first);
      out.append(Span(first, end)).append(kRunBreak);
      first = end;
    }
    return out.append(Span(first, count));
  }

 private:
  std::string_view Span(size_t firstChar, size_t endChar) const {
    return run_.substr(starts_[firstChar], starts_[endChar] - starts_[firstChar]);
  }
  bool Fits(size_t firstChar, size_t endChar) const {
    return width_(Span(firstChar, endChar)) <= max_width_;
  }
  bool RestFits(size_t firstChar) const {
    const size_t count = starts_.size() - 1;
    return count - firstChar <= max_characters_ && Fits(firstChar, count);
  }
  // The end of the longest piece from firstChar that fits (at least one character).
  size_t LongestFit(size_t firstChar) const {
    const size_t count = starts_.size() - 1;
    size_t fits = firstChar + 1;  // a character wider than the line still stands alone
    size_t tooLong = std::min(count, firstChar + max_characters_) + 1;
    while (tooLong - fits > 1) {
      const size_t middle = fits + (tooLong - fits) / 2;
      (Fits(firstChar, middle) ? fits : tooLong) = middle;
    }
    return fits;
  }
  // The piece ends after its last backslash, else where the line is full.
  size_t PieceEnd(size_t firstChar) const {
    const size_t end = LongestFit(firstChar);
    for (size_t c = end; c > firstChar + 1; --c) {
      const size_t last = c - 1;
      if (starts_[c] - starts_[last] == 1 && run_[starts_[last]] == '\\') return c;
    }
    return end;
  }

  std::string_view run_;
  int max_width_;
  const TextWidth& width_;
  std::vector<size_t> starts_;
  size_t max_characters_;
};

}  // namespace

std::string BreakLongRuns(std::string_view text, int maxWidth, const TextWidth& width,
                          const IsLeadByte& isLeadByte) {
  maxWidth = std::max(maxWidth, 1);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    out.append(RunBreaker(text.substr(i, end - i), maxWidth, width, isLeadByte).Pieces());
    i = end;
  }
  return out;
}

}  // namespace qb
