/*
 * Checks the portable submission page in three layers: the template text for a given service
 * address, the fill that puts escaped values into its bracketed placeholders, and the gathering of
 * those values from their sources. The template tests take the page apart with small string
 * helpers. Between cuts out a section, InOrder checks that fragments appear in sequence,
 * StyleRules parses the style sheet and ElementParents rebuilds the element nesting. The fill
 * tests read fields back as a browser would post them, with character references resolved, and
 * prove that only the placeholders changed. The last test fixes the order in which the sources and
 * the encoder are called.
 */
#include "portable/scan/submission_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "build_settings.h"

namespace {

using ::testing::ElementsAre;

const std::wstring kAddress = L"http://svc.example:8080";

// The search moves one character past each hit, so overlapping occurrences count: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::wstring& text, const std::wstring& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

// Each fragment must occur after the end of the one before it.
::testing::AssertionResult InOrder(const std::wstring& text,
                                   const std::vector<std::wstring>& fragments) {
  std::size_t from = 0;
  for (const std::wstring& fragment : fragments) {
    const std::size_t at = text.find(fragment, from);
    // The failure message narrows each wide character to char by truncation.
    if (at == std::wstring::npos)
      return ::testing::AssertionFailure() << "missing after offset " << from << ": \""
                                           << std::string(fragment.begin(), fragment.end()) << "\"";
    from = at + fragment.size();
  }
  return ::testing::AssertionSuccess();
}

std::wstring Between(const std::wstring& text, const std::wstring& open,
                     const std::wstring& close) {
  // Takes the first open marker and the first close after it. A missing marker is returned as
  // text, so the failing expectation shows which marker was missing.
  const std::size_t start = text.find(open);
  if (start == std::wstring::npos) return L"<no " + open + L">";
  const std::size_t end = text.find(close, start + open.size());
  if (end == std::wstring::npos) return L"<no " + close + L">";
  return text.substr(start + open.size(), end - start - open.size());
}

std::wstring Trim(const std::wstring& text) {
  // Only space, tab, CR and LF are trimmed, and all-blank text becomes empty.
  const std::size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// The style sheet as selector -> its declarations, one per line, in order.
std::map<std::wstring, std::vector<std::wstring>> StyleRules(const std::wstring& page) {
  // Each closing brace ends a rule. The trimmed text before the opening brace is the selector, and
  // each non-blank line of the body, split at CR LF, is a declaration. A selector seen twice
  // collects all its declarations under one key, so a size check counts distinct selectors.
  std::map<std::wstring, std::vector<std::wstring>> rules;
  std::wstring sheet = Between(page, L"<style type=\"text/css\">", L"</style>");
  for (std::size_t close; (close = sheet.find(L'}')) != std::wstring::npos;
       sheet.erase(0, close + 1)) {
    const std::size_t open = sheet.find(L'{');
    std::vector<std::wstring>& declarations = rules[Trim(sheet.substr(0, open))];
    std::wstring body = sheet.substr(open + 1, close - open - 1);
    for (std::size_t at = 0; at <= body.size();) {
      std::size_t end = body.find(L"\r\n", at);
      if (end == std::wstring::npos) end = body.size();
      if (!Trim(body.substr(at, end - at)).empty())
        declarations.push_back(Trim(body.substr(at, end - at)));
      // Skips the CR LF. After the last line, at passes the body's size and the loop ends.
      at = end + 2;
    }
  }
  return rules;
}

// Where each named element sits: "tag name-or-id" -> the chain of open elements around it.
// Comments, and the text of scripts and style sheets, are skipped; a closing tag must close
// the innermost open element.
std::map<std::wstring, std::wstring> ElementParents(const std::wstring& page, std::wstring& error) {
  std::map<std::wstring, std::wstring> parents;
  std::vector<std::wstring> open;
  // The open ancestors joined by >, for example html>body>div.
  auto chain = [&open] {
    std::wstring text;
    for (const std::wstring& tag : open) text += (text.empty() ? L"" : L">") + tag;
    return text;
  };
  // Finds only double-quoted attributes preceded by a space, so an unquoted one such as
  // type=submit gives no label.
  auto attribute = [](const std::wstring& tag, const std::wstring& name) {
    const std::wstring key = L" " + name + L"=\"";
    const std::size_t at = tag.find(key);
    if (at == std::wstring::npos) return std::wstring();
    return tag.substr(at + key.size(), tag.find(L'"', at + key.size()) - at - key.size());
  };
  for (std::size_t at = page.find(L'<'); at != std::wstring::npos; at = page.find(L'<', at + 1)) {
    if (page.compare(at, 4, L"<!--") == 0) {
      // The next search for < starts just after the start of -->, so nothing inside the comment is
      // read as a tag.
      at = page.find(L"-->", at);
      continue;
    }
    const std::size_t end = page.find(L'>', at);
    const std::wstring tag = page.substr(at + 1, end - at - 1);
    const bool closing = tag[0] == L'/';
    // The tag text has no angle brackets, so the name runs to the first space or to the end of the
    // tag.
    const std::wstring name =
        tag.substr(closing ? 1 : 0, tag.find_first_of(L" >") - (closing ? 1 : 0));
    if (closing) {
      // A mismatched closing tag is recorded and nothing is popped, so later tags are checked
      // against the same chain.
      if (open.empty() || open.back() != name)
        error += L" unexpected </" + name + L"> in " + chain();
      else
        open.pop_back();
      continue;
    }
    std::wstring label = attribute(tag, L"name");
    if (label.empty()) label = attribute(tag, L"id");
    if (label.empty()) label = attribute(tag, L"class");
    // Only the word src is used as the label, so an external script is keyed script src whatever
    // its address.
    if (label.empty()) label = attribute(tag, L"src").empty() ? L"" : L"src";
    // The key is the tag name, a space and the label, so an element with no label keeps a trailing
    // space. A later element with the same key overwrites the earlier one.
    parents[name + L" " + label] = chain();
    if (name == L"input" || name == L"br") continue;  // void elements
    open.push_back(name);
    // Jumps to just before the element's closing tag, so the next search for < lands on that tag
    // and the text inside is never parsed as markup.
    if (name == L"script" || name == L"style") at = page.find(L"</" + name + L">", at) - 1;
  }
  if (!open.empty()) error += L" left open: " + chain();
  return parents;
}

TEST(PortablePageTemplate, EveryLineEndsWithCrLfTheLastOneToo) {
  const std::wstring page = qb::portable::PageTemplate(kAddress);
  ASSERT_GE(page.size(), 9u);
  EXPECT_EQ(page.substr(page.size() - 9), L"</html>\r\n");
  // Equal counts of LF and CR LF mean every LF follows a CR. The next check does the same for CR.
  EXPECT_EQ(Count(page, L"\n"), Count(page, L"\r\n")) << "no bare LF";
  EXPECT_EQ(Count(page, L"\r"), Count(page, L"\r\n")) << "no bare CR";
  // rfind starting at position 0 can only match at the start of the page.
  EXPECT_EQ(page.rfind(L"<html>", 0), 0u);
}

TEST(PortablePageTemplate, HeadHasCommentTitleStyleSheetAndScript) {
  const std::wstring page = qb::portable::PageTemplate(kAddress);
  const std::wstring head = Between(page, L"<head>", L"</head>");
  EXPECT_TRUE(
      InOrder(head, {L"<!-- saved from url=(0014)about:internet -->", L"<title>Quillborne</title>",
                     L"<style type=\"text/css\">", L"</style>", L"<script>", L"</script>"}));
  const auto rules = StyleRules(page);
  // Four distinct selectors, whatever their order in the sheet.
  EXPECT_THAT(rules, ::testing::SizeIs(4));
  EXPECT_THAT(rules.at(L"body"),
              ElementsAre(L"font-family: tahoma,arial,helvetica;", L"padding:0;", L"margin:0;",
                          L"background: #f9f9f9;", L"text-align: center;"));
  EXPECT_THAT(rules.at(L".large"),
              ElementsAre(L"font-size:14pt;", L"color: #99999;", L"padding-top: 180px;"));
  EXPECT_THAT(
      rules.at(L"div#banner"),
      ElementsAre(L"width: 502px;", L"height: 292px;",
                  L"background: url(http://svc.example:8080/images/logo.jpg);",
                  L"background-repeat:no-repeat;", L"position: absolute;", L"margin-top: -206px;",
                  L"margin-left: -251px;", L"top: 50%;", L"left: 50%;"));
  EXPECT_THAT(rules.at(L"div#sent_value"), ElementsAre(L"display:none;"));

  const std::wstring script = Between(head, L"<script>", L"</script>");
  EXPECT_TRUE(InOrder(
      script,
      {L"function show_layer()", L"document.getElementById('div_hidden').style.display='block'",
       L"\r\nvar timer=setTimeout(show_layer,1000*15);//10 s\r\n", L"function submit_form()",
       L"clearTimeout(timer);", L"document.f.submit();"}));
  EXPECT_EQ(Count(page, L"submit_form"), 1u) << "defined, never called";
}

TEST(PortablePageTemplate, BodyBannersFormFieldsAndTextAreasInDocumentOrder) {
  const std::wstring page = qb::portable::PageTemplate(kAddress);
  // The body section runs from the end of the head to the closing html tag, so the closing body
  // tag and its CR LF fall inside it.
  const std::wstring body = Between(page, L"</head>", L"</html>");
  EXPECT_TRUE(InOrder(
      body, {
                L"<body onLoad2=\"document.f.submit()\">",
                L"<div id=\"banner\"></div>",
                L"<div id=\"banner\">",
                L"<p class=\"large\">Please wait while for a moment...</p>",
                L"<form method=\"post\" "
                L"action=\"http://svc.example:8080/scan/desktop.php?scanid=[scanid]\" name=\"f\">",
                L"<input type=\"hidden\" name=\"version\" value=\"[version]\">",
                L"<!-- <center><input type=\"submit\" name=\"Submit\" value=\"Click here to "
                L"start\"></center> -->",
                L"<input type=\"hidden\" name=\"action\" value=\"1\">",
                L"<input type=\"hidden\" name=\"portable\" value=\"[portable]\">",
                L"<input type=\"hidden\" name=\"email\" value=\"[email]\">",
                L"<input type=\"hidden\" name=\"password\" value=\"[password]\">",
                L"<input type=\"hidden\" name=\"hwid\" value=\"[hwid]\">",
                L"<div id=\"sent_value\">",
                L"<textarea name=\"drivers\" cols=\"50\" rows=\"1\">\r\n[drivers]\r\n</textarea>",
                L"<textarea name=\"hw\" cols=\"50\" rows=\"1\">\r\n[hw]\r\n</textarea>",
                L"<textarea name=\"badhw\" cols=\"50\" rows=\"1\">\r\n[badhw]\r\n</textarea>",
                L"<textarea name=\"setup_api_log\" cols=\"50\" "
                L"rows=\"1\">\r\n[setup_api_log]\r\n</textarea>",
                L"<textarea name=\"proc\" cols=\"50\" rows=\"1\">\r\n[proc]\r\n</textarea>",
                L"<textarea name=\"ie\" cols=\"50\" rows=\"1\">\r\n[ie]\r\n</textarea>",
                L"<div id=\"div_hidden\" style=\"display:none\">",
                L"</form>",
                L"<script type=\"text/javascript\" "
                L"src=\"http://svc.example:8080/scan/auto_submit.js\"></script>",
                L"</body>\r\n",
            }));
  EXPECT_EQ(Count(page, L"<textarea "), 6u);
  // The address occurs three times: in the banner image, the form action and the auto-submit
  // script.
  EXPECT_EQ(Count(page, kAddress), 3u);
}

TEST(PortablePageTemplate, HiddenLayerTellsHowToCarryThePage) {
  // The section starts at the left-aligned div inside the hidden layer and ends where the form
  // closes.
  const std::wstring layer =
      Between(qb::portable::PageTemplate(kAddress), L"<div align=\"left\">", L"</form>");
  EXPECT_TRUE(
      InOrder(layer, {
                         L"It looks like that you don't have internet connection, please\r\n"
                         L"connect to the internet and click submit button.",
                         L"<br><br><br>",
                         L"If you have problem with your internet or your network card need a "
                         L"driver , click\r\non Menu ",
                         L"<b>File</b> -&gt; <b>Save Page As</b> -&gt;\r\n",
                         L"Save this file to a USB/CD drive , then\r\nopen this file from computer "
                         L"with internet\r\nconnection.",
                         L"<input type=submit>",
                     }));
}

TEST(PortablePageTemplate, ElementsNestAsTheFormNeeds) {
  std::wstring error;
  const auto parents = ElementParents(qb::portable::PageTemplate(kAddress), error);
  // An empty error means every closing tag matched the innermost open element and nothing was left
  // open.
  EXPECT_EQ(error, L"");
  const std::wstring form = L"html>body>div>form";
  // Only these keys are checked, so other elements in the page do not fail the test.
  const std::map<std::wstring, std::wstring> expected = {
      {L"title ", L"html>head"},
      {L"p large", L"html>body>div"},
      {L"form f", L"html>body>div"},
      {L"input version", form},
      {L"input action", form},
      {L"input portable", form},
      {L"input email", form},
      {L"input password", form},
      {L"input hwid", form},
      {L"div sent_value", form},
      {L"textarea drivers", form + L">div"},
      {L"textarea hw", form + L">div"},
      {L"textarea badhw", form + L">div"},
      {L"textarea setup_api_log", form + L">div"},
      {L"textarea proc", form + L">div"},
      {L"textarea ie", form + L">div"},
      {L"div div_hidden", form},
      {L"input ", form + L">div>div"},  // the plain submit button
      {L"script src", L"html>body"},
  };
  for (const auto& [element, chain] : expected) {
    ASSERT_TRUE(parents.count(element)) << std::string(element.begin(), element.end());
    EXPECT_EQ(parents.at(element), chain) << std::string(element.begin(), element.end());
  }
}

TEST(PortablePageTemplate, DefaultUsesTheBuildsServiceAddress) {
  const std::string ascii = QB_SERVICE_BASE_ADDRESS;
  // The build setting is a narrow ASCII string, widened character by character for the comparison.
  EXPECT_EQ(qb::portable::ServiceBaseAddress(), std::wstring(ascii.begin(), ascii.end()));
  // The default template must equal, in full, the template built for that address.
  EXPECT_EQ(qb::portable::DefaultPageTemplate(),
            qb::portable::PageTemplate(qb::portable::ServiceBaseAddress()));
}

// ---- the fill ----

qb::portable::PortablePageValues SampleValues() {
  // None of these values contains &, <, > or ", so each appears in the page unescaped and can be
  // found verbatim.
  qb::portable::PortablePageValues v;
  v.email = L"me@example.com";
  v.password = L"0123456789abcdef0123456789abcdef";
  v.drivers = L"ZHJpdmVycw==";
  v.hwid = L"MDAtMTEtMjI=";
  v.scanid = L"0000ABCD00120BCD0102030405060708";
  v.setup_api_log = L"bG9n";
  v.proc = L"cHJvYw==";
  return v;
}

// The character references a browser resolves, in one pass.
std::wstring Unescape(const std::wstring& text) {
  // One left-to-right pass: a resolved character is not looked at again, so &amp;quot; yields
  // &quot; and not a quote.
  const std::pair<std::wstring, wchar_t> references[] = {
      {L"&quot;", L'"'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'}};
  std::wstring out;
  for (std::size_t at = 0; at < text.size();) {
    bool resolved = false;
    for (const auto& [reference, character] : references)
      if (text.compare(at, reference.size(), reference) == 0) {
        out += character;
        at += reference.size();
        resolved = true;
        break;
      }
    if (!resolved) out += text[at++];
  }
  return out;
}

// What a browser posts for the hidden input or text area of that name (references resolved;
// the text area's first line break belongs to its start tag).
std::wstring Posted(const std::wstring& page, const std::wstring& name) {
  // A hidden input is matched by its name and value attribute. Otherwise the value is the text
  // area's content after the CR LF that follows its start tag, so a text area value keeps the CR
  // LF before </textarea>.
  const std::wstring input = L"name=\"" + name + L"\" value=\"";
  if (page.find(input) != std::wstring::npos) return Unescape(Between(page, input, L"\">"));
  return Unescape(Between(page, L"<textarea name=\"" + name + L"\" cols=\"50\" rows=\"1\">\r\n",
                          L"</textarea>"));
}

TEST(PortablePageFill, EveryFieldCarriesItsValueAndTheThreeUnfilledAreasTheirPlaceholders) {
  const qb::portable::PortablePageValues v = SampleValues();
  const std::wstring page = qb::portable::FillPortablePage(qb::portable::PageTemplate(kAddress), v);
  EXPECT_EQ(Between(page, L"<form method=\"post\" action=\"", L"\" name=\"f\">"),
            L"http://svc.example:8080/scan/desktop.php?scanid=0000ABCD00120BCD0102030405060708");
  // hw, badhw and ie have no value to fill, so their placeholders are posted as they stand.
  // version, action and portable are fixed by the page and the fill.
  const std::map<std::wstring, std::wstring> posted = {
      {L"version", L"4.2.5.001"},
      {L"action", L"1"},
      {L"portable", L"1"},
      {L"email", v.email},
      {L"password", v.password},
      {L"hwid", v.hwid},
      {L"drivers", v.drivers + L"\r\n"},
      {L"hw", L"[hw]\r\n"},
      {L"badhw", L"[badhw]\r\n"},
      {L"setup_api_log", v.setup_api_log + L"\r\n"},
      {L"proc", v.proc + L"\r\n"},
      {L"ie", L"[ie]\r\n"},
  };
  for (const auto& [name, value] : posted)
    EXPECT_EQ(Posted(page, name), value) << std::string(name.begin(), name.end());
  // Nothing but the placeholders changed.
  std::wstring back = page;
  // Each filled value is turned back into its placeholder at its first occurrence. The version and
  // portable values are matched together with surrounding text, so the replacement hits the
  // intended spot and not another 1 or an equal text elsewhere.
  for (const auto& [value, placeholder] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"0000ABCD00120BCD0102030405060708", L"[scanid]"},
           {L"\"4.2.5.001\"", L"\"[version]\""},
           {L"name=\"portable\" value=\"1\"", L"name=\"portable\" value=\"[portable]\""},
           {v.email, L"[email]"},
           {v.password, L"[password]"},
           {v.hwid, L"[hwid]"},
           {v.drivers, L"[drivers]"},
           {v.setup_api_log, L"[setup_api_log]"},
           {v.proc, L"[proc]"}}) {
    const std::size_t at = back.find(value);
    ASSERT_NE(at, std::wstring::npos);
    back.replace(at, value.size(), placeholder);
  }
  // Getting the template back shows that the fill changed nothing but the placeholders.
  EXPECT_EQ(back, qb::portable::PageTemplate(kAddress));
}

TEST(PortablePageFill, HostileAccountTextsArePostedExactlyAsTyped) {
  // Each text, inserted raw, would add a quote, a tag, a reference or a placeholder to the page.
  // The empty text checks an empty email.
  const std::vector<std::wstring> hostile = {
      L"[drivers]",           L"a\"b",
      L"</textarea>",         L"x\"><script>alert(1)</script>",
      L"[scanid][proc][hw]",  L"&quot;&amp;",
      L"caf\u00e9 [version]", L"",
  };
  for (const std::wstring& text : hostile) {
    qb::portable::PortablePageValues v = SampleValues();
    v.email = text;
    v.password = L"p" + text;
    const std::wstring page =
        qb::portable::FillPortablePage(qb::portable::PageTemplate(kAddress), v);
    const std::string label(text.begin(), text.end());
    // Posting resolves the references, so equality shows that the escaping gives back exactly the
    // typed text.
    EXPECT_EQ(Posted(page, L"email"), v.email) << label;
    EXPECT_EQ(Posted(page, L"password"), v.password) << label;
    EXPECT_EQ(Posted(page, L"drivers"), v.drivers + L"\r\n") << label;
    EXPECT_EQ(Posted(page, L"proc"), v.proc + L"\r\n") << label;
    EXPECT_EQ(Posted(page, L"hw"), L"[hw]\r\n") << label;
    // For each of these texts, the page keeps six text areas and two scripts (the head script and
    // the auto-submit one), and the scan id appears once in the form action. So no placeholder
    // inside the inserted text was filled.
    EXPECT_EQ(Count(page, L"</textarea>"), 6u) << label;
    EXPECT_EQ(Count(page, L"<script"), 2u) << label;
    EXPECT_EQ(Count(page, L"scanid=0000ABCD00120BCD0102030405060708\""), 1u) << label;
  }
}

TEST(PortablePageFill, PlaceholdersAreCaseSensitiveFilledEverywhereAndNeverSearchedAgain) {
  qb::portable::PortablePageValues v = SampleValues();
  // email and password hold placeholder texts themselves, to show that inserted values are not
  // scanned again.
  v.email = L"[password]";
  v.password = L"[proc]";
  // Left to right: [EMAIL] and [Proc] differ in case and stay, [ie] and [x] have no value and
  // stay, [[version]] has its inner placeholder filled, and the lone [ at the end is left as it
  // is.
  EXPECT_EQ(
      qb::portable::FillPortablePage(L"[EMAIL]|[email]|[email]|[Proc]|[ie]|[x]|[[version]]|[", v),
      L"[EMAIL]|[password]|[password]|[Proc]|[ie]|[x]|[4.2.5.001]|[");
  // The password's value [proc] is inserted as text and skipped, while the real [proc] after it
  // gets the process value.
  EXPECT_EQ(qb::portable::FillPortablePage(L"[password][proc]", v), L"[proc]cHJvYw==");
}

TEST(PortablePageFill, EscapesTheFourMarkupCharactersOnly) {
  EXPECT_EQ(qb::portable::HtmlEscape(L"&<>\""), L"&amp;&lt;&gt;&quot;");
  // Apostrophes, brackets, non-ASCII letters and line breaks pass through unchanged.
  EXPECT_EQ(qb::portable::HtmlEscape(L"plain 'text' = [x]; \u00e9\r\n"),
            L"plain 'text' = [x]; \u00e9\r\n");
}

// ---- the values and the order they are made in ----

TEST(PortablePageValues, SourcesAreAskedInTheTableOrderAndEncodedWhereTheTableSays) {
  // Each source and the encoder log their call, so the order of all seven calls can be checked.
  std::vector<std::wstring> calls;
  qb::portable::PortablePageInputs in;
  in.email = L"me@example.com";
  in.password = L"secret";
  in.encoded_drivers = L"RFJJVkVSUw==";
  in.hardware_serial = [&] {
    calls.push_back(L"GetHWSerial");
    return std::wstring(L"HW");
  };
  in.new_scan_id = [&] {
    calls.push_back(L"NewScanId");
    return std::wstring(L"ID");
  };
  in.setup_api_log = [&] {
    calls.push_back(L"GetSetupApiLog");
    return std::wstring(L"LOG");
  };
  in.process_list = [&] {
    calls.push_back(L"GetProcessList");
    return std::wstring(L"PROC");
  };
  const qb::portable::TextEncoder encode = [&](const std::wstring& text) {
    calls.push_back(L"EncryptData " + text);
    return L"b64(" + text + L")";
  };

  const qb::portable::PortablePageValues v = qb::portable::CollectPortablePageValues(in, encode);
  // Each encoded value is encoded right after its source is asked, and the scan id is made between
  // the hardware serial and the setup log.
  EXPECT_THAT(calls, ElementsAre(L"GetHWSerial", L"EncryptData HW", L"NewScanId", L"GetSetupApiLog",
                                 L"EncryptData LOG", L"GetProcessList", L"EncryptData PROC"));
  EXPECT_EQ(v.version, L"4.2.5.001");
  EXPECT_EQ(v.portable, L"1");
  EXPECT_EQ(v.email, L"me@example.com");
  EXPECT_EQ(v.password, L"secret");
  EXPECT_EQ(v.drivers, L"RFJJVkVSUw==") << "encoded once, before the page";
  EXPECT_EQ(v.hwid, L"b64(HW)");
  EXPECT_EQ(v.scanid, L"ID") << "not encoded";
  EXPECT_EQ(v.setup_api_log, L"b64(LOG)");
  EXPECT_EQ(v.proc, L"b64(PROC)");

  calls.clear();
  // BuildPortablePage gathers the values and then fills the template. This small template shows
  // the scan id raw and the process list and hardware id encoded.
  const std::wstring page = qb::portable::BuildPortablePage(L"[scanid]|[proc]|[hwid]", in, encode);
  EXPECT_EQ(page, L"ID|b64(PROC)|b64(HW)");
  // Four sources plus three encodings, none repeated for the page.
  EXPECT_EQ(calls.size(), 7u) << "each source asked once";
}

}  // namespace
