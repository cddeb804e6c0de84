// Both editions' submission pages over fixed inputs: each whole page, template and filled, against
// a kept copy, and the fill rules of the two editions side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_text.h"
#include "main/scan/submission_page.h"
#include "portable/scan/submission_page.h"

namespace {

const char kAddress[] = "http://svc.example:8080";

// Each byte as the code unit of the same number.
std::wstring Widen(const std::string& bytes) {
  std::wstring wide;
  for (char c : bytes) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

// Values with markup, placeholder names, line breaks and characters outside ASCII.
qb::main::PageValues HostileMainValues() {
  qb::main::PageValues v;
  v.version = "6.0";
  v.email = "ann&bob@example.com";
  v.password = "p\"<w>d&amp;";
  v.drivers = "lmnopabc\r\n[HWID][hwid]";
  v.scanid = "0123456789ABCDEF0123456789ABCDEF";
  v.proc = "ghij</textarea>kl";
  v.hwid = std::string("caf\xE9\0x", 6);
  v.setup_api_log = "driverlength=8=16";
  return v;
}

qb::portable::PortablePageValues HostilePortableValues() {
  qb::portable::PortablePageValues v;
  v.email = L"ann&bob@example.com";
  v.password = L"p\"<w>d&amp;";
  v.drivers = L"ZHJpdmVycw==\r\n[hwid][HWID]";
  v.hwid = std::wstring(L"MDA\u00e9\0\u015b", 6);
  v.scanid = L"0000ABCD00120BCD0102030405060708";
  v.setup_api_log = L"bG9n</textarea>";
  v.proc = L"cHJvYw==\"[proc]\"";
  return v;
}

template <typename Char>
std::string TemplateAndPage(const std::basic_string<Char>& templ,
                            const std::basic_string<Char>& page) {
  return "template for " + std::string(kAddress) + ":\n" + qb::test::golden::Visible(templ) +
         "\nfilled:\n" + qb::test::golden::Visible(page);
}

TEST(SubmissionPageBytes, MainTemplateAndFilledPageAreTheKeptOnes) {
  const std::string templ = qb::main::PageTemplate(kAddress);
  const std::string page = qb::main::FillPage(templ, HostileMainValues());
  EXPECT_TRUE(qb::test::golden::MatchesKept("main_page.txt", TemplateAndPage(templ, page)));
}

TEST(SubmissionPageBytes, PortableTemplateAndFilledPageAreTheKeptOnes) {
  const std::wstring templ = qb::portable::PageTemplate(Widen(kAddress));
  const std::wstring page = qb::portable::FillPortablePage(templ, HostilePortableValues());
  EXPECT_TRUE(qb::test::golden::MatchesKept("portable_page.txt", TemplateAndPage(templ, page)));
}

// One letter a value, the same in both editions.
qb::main::PageValues LetterMainValues() {
  qb::main::PageValues v;
  v.version = "V";
  v.portable = "P";
  v.email = "E";
  v.password = "W";
  v.drivers = "D";
  v.scanid = "S";
  v.proc = "R";
  v.hwid = "H";
  v.setup_api_log = "L";
  return v;
}

qb::portable::PortablePageValues LetterPortableValues() {
  qb::portable::PortablePageValues v;
  v.version = L"V";
  v.portable = L"P";
  v.email = L"E";
  v.password = L"W";
  v.drivers = L"D";
  v.scanid = L"S";
  v.proc = L"R";
  v.hwid = L"H";
  v.setup_api_log = L"L";
  return v;
}

TEST(SubmissionPageFill, EachEditionsRuleOverTheSameTemplates) {
  const struct {
    const char* what;
    std::string templ;
    std::string main;      // the main edition: letters compared without regard to case
    std::string portable;  // the portable edition: exact
  } cases[] = {
      {"empty", "", "", ""},
      {"all nine",
       "[version][portable][email][password][drivers][scanid][proc][hwid][setup_api_log]",
       "VPEWDSRHL", "VPEWDSRHL"},
      {"other cases", "[VERSION]|[Email]|[SETUP_API_LOG]|[ScanId]|[pRoC]", "V|E|L|S|R",
       "[VERSION]|[Email]|[SETUP_API_LOG]|[ScanId]|[pRoC]"},
      {"not placeholders", "[hw]|[badhw]|[ie]|[HW]|[x]|[]|[ email]|[email ]|[e-mail]",
       "[hw]|[badhw]|[ie]|[HW]|[x]|[]|[ email]|[email ]|[e-mail]",
       "[hw]|[badhw]|[ie]|[HW]|[x]|[]|[ email]|[email ]|[e-mail]"},
      {"brackets around and doubled", "[[email]]|[email]]|[[email]|[[[hwid]", "[E]|E]|[E|[[H",
       "[E]|E]|[E|[[H"},
      {"cut short", "x[email", "x[email", "x[email"},
      {"lone bracket at the end", "[proc][", "R[", "R["},
      {"a placeholder's start at the end", "[setup_api_lo", "[setup_api_lo", "[setup_api_lo"},
      {"closed without opening", "email]proc]", "email]proc]", "email]proc]"},
      {"longer names that start alike", "[hwid2]|[hwidx]|[procs]", "[hwid2]|[hwidx]|[procs]",
       "[hwid2]|[hwidx]|[procs]"},
      {"characters one bit away from the brackets and letters",
       "{email}|{EMAIL}|[setup\x7F"
       "api\x7Flog]|[EMAIL\x7D|\x7B"
       "EMAIL]",
       "{email}|{EMAIL}|[setup\x7F"
       "api\x7Flog]|[EMAIL\x7D|\x7B"
       "EMAIL]",
       "{email}|{EMAIL}|[setup\x7F"
       "api\x7Flog]|[EMAIL\x7D|\x7B"
       "EMAIL]"},
      {"letters outside ASCII",
       "[\xC9MAIL]|[\xE9mail]|\xDB"
       "email]",
       "[\xC9MAIL]|[\xE9mail]|\xDB"
       "email]",
       "[\xC9MAIL]|[\xE9mail]|\xDB"
       "email]"},
      {"zero bytes around", std::string("\0[email]\0[EMAIL]\0", 17), std::string("\0E\0E\0", 5),
       std::string("\0E\0[EMAIL]\0", 11)},
      {"line breaks kept", "[proc]\r\n[PROC]\n\r", "R\r\nR\n\r", "R\r\n[PROC]\n\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qb::main::FillPage(c.templ, LetterMainValues()), c.main) << c.what;
    EXPECT_EQ(qb::portable::FillPortablePage(Widen(c.templ), LetterPortableValues()),
              Widen(c.portable))
        << c.what;
  }
}

TEST(SubmissionPageFill, PortableUnitsAboveOneByteAreNeverBracketsOrLetters) {
  // Each of these units has a bracket's or a letter's code in its low byte.
  const std::wstring templ = L"\u015Bemail]|[\u0165mail]|[email\u015D|\uFF3Bemail\uFF3D";
  EXPECT_EQ(qb::portable::FillPortablePage(templ, LetterPortableValues()), templ);
}

TEST(SubmissionPageEscape, OnlyTheFourMarkupCharactersChangeInEitherEdition) {
  const std::vector<std::pair<unsigned, std::string>> markup = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  std::string bytes;
  for (unsigned b = 0; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  std::string expectedBytes;
  for (unsigned b = 0; b <= 0xFF; ++b) {
    std::string unit(1, static_cast<char>(b));
    for (const auto& [plain, reference] : markup)
      if (b == plain) unit = reference;
    expectedBytes += unit;
  }
  EXPECT_EQ(qb::main::HtmlEscape(bytes), expectedBytes);

  std::wstring units;
  std::wstring expectedUnits;
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    units += static_cast<wchar_t>(u);
    std::wstring unit(1, static_cast<wchar_t>(u));
    for (const auto& [plain, reference] : markup)
      if (u == plain) unit = Widen(reference);
    expectedUnits += unit;
  }
  EXPECT_EQ(qb::portable::HtmlEscape(units), expectedUnits);
}

}  // namespace
