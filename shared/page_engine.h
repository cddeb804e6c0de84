#pragma once
// The submission page engine both editions share, over narrow (ANSI) and wide text alike: the
// template built from an edition's page file (submission_page.html, built into the program as a
// string constant), HTML escaping, and the fill of the template's placeholders. What differs
// between the editions (the names, their values, how names compare) comes in as arguments.
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// How a placeholder in the template is compared with a known name.
enum class NameCase {
  kExact,
  kIgnoreAsciiCase,  // "A".."Z" equal "a".."z"; nothing else is folded, whatever the locale
};

// A placeholder "[name]" and the text that replaces it (unescaped).
template <typename Char>
struct Placeholder {
  std::basic_string_view<Char> name;  // without the brackets
  std::basic_string_view<Char> value;
};

// A template from a page file kept with LF line ends, as the page carries it: every LF becomes
// CR LF, then every `marker` becomes `address`, inserted as it stands.
template <typename Char>
std::basic_string<Char> ExpandTemplate(std::basic_string_view<Char> lfText,
                                       std::basic_string_view<Char> marker,
                                       std::basic_string_view<Char> address);

// "&", "<", ">" and '"' as character references, so a browser reads back the text itself;
// every other code unit stays as it is.
template <typename Char>
std::basic_string<Char> HtmlEscape(std::basic_string_view<Char> text);

// The template with each known placeholder replaced by its HTML-escaped value, in one pass:
// values are never searched, so a value holding a placeholder's text goes in as it stands.
// Where several names match, the first in the list wins. Brackets around other text stay.
template <typename Char>
std::basic_string<Char> FillPlaceholders(std::basic_string_view<Char> templ,
                                         const std::vector<Placeholder<Char>>& placeholders,
                                         NameCase nameCase);

}  // namespace qb
