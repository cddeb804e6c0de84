#include "shared/page_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qb::ExpandTemplate;
using qb::FillPlaceholders;
using qb::NameCase;
using Narrow = qb::Placeholder<char>;
using Wide = qb::Placeholder<wchar_t>;

TEST(ExpandTemplate, LineEndsBecomeCrLfThenTheAddressGoesInAsItStands) {
  const struct {
    const char* what;
    std::string text;
    std::string address;
    std::string expected;
  } cases[] = {
      {"every line end, the last and empty lines too", "a\n\nb\n", "x", "a\r\n\r\nb\r\n"},
      {"no line end after the last line", "a\nb", "x", "a\r\nb"},
      {"each marker, also one next to another", "{m}/a\n{m}{m}\n", "http://h:1",
       "http://h:1/a\r\nhttp://h:1http://h:1\r\n"},
      {"line breaks in the address are not touched", "<{m}>\n", "a\nb\r", "<a\nb\r>\r\n"},
      {"a marker in the address is not replaced again", "{m}{m}", "{m}", "{m}{m}"},
      {"a marker cut by a line end is no marker", "{m\n}", "x", "{m\r\n}"},
      {"a CR already there stays", "a\r\n", "x", "a\r\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandTemplate<char>(c.text, "{m}", c.address), c.expected) << c.what;
  EXPECT_EQ(ExpandTemplate<char>("{m}\n", "", "x"), "{m}\r\n") << "no marker";
  EXPECT_EQ(ExpandTemplate<wchar_t>(L"\u0A0A{m}\n", L"{m}", L"\u00e9"), L"\u0A0A\u00e9\r\n")
      << "a unit with LF in its low byte is no line end";
}

TEST(FillPlaceholders, NamesComeFromTheListAndTheFirstMatchingOneWins) {
  const std::string a = "A", b = "B", empty = "E";
  const std::vector<Narrow> list = {{"one", a}, {"ONE", b}, {"", empty}, {"x]y", b}};
  EXPECT_EQ(FillPlaceholders<char>("[one]|[ONE]|[One]|[]|[x]y]|[two]", list, NameCase::kExact),
            "A|B|[One]|E|B|[two]");
  EXPECT_EQ(
      FillPlaceholders<char>("[one]|[ONE]|[One]|[]|[X]Y]|[two]", list, NameCase::kIgnoreAsciiCase),
      "A|A|A|E|B|[two]");
  EXPECT_EQ(FillPlaceholders<char>("[one]", {}, NameCase::kExact), "[one]");
}

TEST(FillPlaceholders, WideNamesFoldOnlyAsciiLettersWhenAskedTo) {
  const std::wstring value = L"<v>";
  const std::vector<Wide> list = {{L"caf\u00e9", value}, {L"id", value}};
  EXPECT_EQ(FillPlaceholders<wchar_t>(L"[CAF\u00e9]|[CAF\u00c9]|[ID]|[\u0130D]|[i\u0044]", list,
                                      NameCase::kIgnoreAsciiCase),
            L"&lt;v&gt;|[CAF\u00c9]|&lt;v&gt;|[\u0130D]|&lt;v&gt;");
  EXPECT_EQ(FillPlaceholders<wchar_t>(L"[CAF\u00e9]|[id]", list, NameCase::kExact),
            L"[CAF\u00e9]|&lt;v&gt;");
}

}  // namespace
