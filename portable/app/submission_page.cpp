#include "portable/app/submission_page.h"

#include <cstddef>
#include <vector>

#include "build_settings.h"
#include "shared/page_engine.h"

namespace qbp {
namespace {

constexpr wchar_t kLineBreak[] = L"\r\n";

template <std::size_t N>
std::wstring JoinLines(const wchar_t* const (&lines)[N]) {
  std::wstring text;
  for (const wchar_t* line : lines) text.append(line).append(kLineBreak);
  return text;
}

std::wstring HeadUpToLogo() {
  static const wchar_t* const lines[] = {
      L"<html>",
      L"<head>",
      L"<!-- saved from url=(0014)about:internet -->",
      L"<title>Quillborne</title>",
      L"<style type=\"text/css\">",
      L"body {",
      L"\tfont-family: tahoma,arial,helvetica;",
      L"\tpadding:0;",
      L"\tmargin:0;",
      L"\tbackground: #f9f9f9;",
      L"\ttext-align: center;",
      L"}",
      L".large {",
      L"\tfont-size:14pt;",
      L"\tcolor: #99999;",
      L"\tpadding-top: 180px;",
      L"}",
      L"div#banner {",
      L"\twidth: 502px;",
      L"\theight: 292px;",
  };
  return JoinLines(lines);
}

std::wstring HeadAfterLogoAndBodyStart() {
  static const wchar_t* const lines[] = {
      L"\tbackground-repeat:no-repeat;",
      L"\tposition: absolute;",
      L"\tmargin-top: -206px;",
      L"\tmargin-left: -251px;",
      L"\ttop: 50%;",
      L"\tleft: 50%;",
      L"}",
      L"div#sent_value {",
      L"\tdisplay:none;",
      L"}",
      L"</style>",
      L"<script>",
      L"function show_layer()",
      L"{",
      L"\tdocument.getElementById('div_hidden').style.display='block';",
      L"}",
      L"var timer=setTimeout(show_layer,1000*15);//10 s",
      L"function submit_form()",
      L"{",
      L"\tclearTimeout(timer);",
      L"\tdocument.f.submit();",
      L"}",
      L"</script>",
      L"</head>",
      L"<body onLoad2=\"document.f.submit()\">",
      L"<div id=\"banner\"></div>",
      L"<div id=\"banner\">",
      L"<p class=\"large\">Please wait while for a moment...</p>",
  };
  return JoinLines(lines);
}

std::wstring FormFields() {
  static const wchar_t* const lines[] = {
      L"<input type=\"hidden\" name=\"version\" value=\"[version]\">",
      // One line, written in two pieces.
      (L"<!-- <center><input type=\"submit\" name=\"Submit\" value=\"Click here to start\">"
       L"</center> -->"),
      L"<input type=\"hidden\" name=\"action\" value=\"1\">",
      L"<input type=\"hidden\" name=\"portable\" value=\"[portable]\">",
      L"<input type=\"hidden\" name=\"email\" value=\"[email]\">",
      L"<input type=\"hidden\" name=\"password\" value=\"[password]\">",
      L"<input type=\"hidden\" name=\"hwid\" value=\"[hwid]\">",
  };
  return JoinLines(lines);
}

// Each area's placeholder stands on a line of its own.
std::wstring TextAreas() {
  static const wchar_t* const names[] = {L"drivers", L"hw",   L"badhw",
                                         L"setup_api_log", L"proc", L"ie"};
  std::wstring text = L"<div id=\"sent_value\">";
  text += kLineBreak;
  for (const wchar_t* name : names) {
    text += std::wstring(L"<textarea name=\"") + name + L"\" cols=\"50\" rows=\"1\">" + kLineBreak;
    text += std::wstring(L"[") + name + L"]" + kLineBreak;
    text += std::wstring(L"</textarea>") + kLineBreak;
  }
  text += L"</div>";
  text += kLineBreak;
  return text;
}

std::wstring HiddenLayerAndFormEnd() {
  static const wchar_t* const lines[] = {
      L"<div id=\"div_hidden\" style=\"display:none\">",
      L"<div align=\"left\">It looks like that you don't have internet connection, please",
      L"connect to the internet and click submit button.<br><br><br>",
      L"If you have problem with your internet or your network card need a driver , click",
      L"on Menu <b>File</b> -&gt; <b>Save Page As</b> -&gt;",
      L"Save this file to a USB/CD drive , then",
      L"open this file from computer with internet",
      L"connection.",
      L"<input type=submit>",
      L"</div>",
      L"</div>",
      L"</form>",
      L"</div>",
  };
  return JoinLines(lines);
}

// How the page is filled: the names are matched exactly.
std::vector<qb::page::Placeholder<wchar_t>> Placeholders(const PortablePageValues& v) {
  return {{L"version", v.version}, {L"portable", v.portable},
          {L"email", v.email},     {L"password", v.password},
          {L"drivers", v.drivers}, {L"hwid", v.hwid},
          {L"scanid", v.scanid},   {L"setup_api_log", v.setup_api_log},
          {L"proc", v.proc}};
}

std::wstring Widen(const char* ascii) {
  return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

}  // namespace

std::wstring PageTemplate(const std::wstring& serviceBaseAddress) {
  std::wstring page = HeadUpToLogo();
  page += L"\tbackground: url(" + serviceBaseAddress + L"/images/logo.jpg);" + kLineBreak;
  page += HeadAfterLogoAndBodyStart();
  page += L"<form method=\"post\" action=\"" + serviceBaseAddress +
          L"/scan/desktop.php?scanid=[scanid]\" name=\"f\">" + kLineBreak;
  page += FormFields();
  page += TextAreas();
  page += HiddenLayerAndFormEnd();
  page += L"<script type=\"text/javascript\" src=\"" + serviceBaseAddress +
          L"/scan/auto_submit.js\"></script>" + kLineBreak;
  page += L"</body>";
  page += kLineBreak;
  page += L"</html>";
  page += kLineBreak;
  return page;
}

std::wstring ServiceBaseAddress() { return Widen(QB_SERVICE_BASE_ADDRESS); }

std::wstring DefaultPageTemplate() { return PageTemplate(ServiceBaseAddress()); }

std::wstring HtmlEscape(const std::wstring& text) { return qb::page::HtmlEscape<wchar_t>(text); }

std::wstring FillPortablePage(const std::wstring& templ, const PortablePageValues& values) {
  return qb::page::FillPlaceholders<wchar_t>(templ, Placeholders(values),
                                             qb::page::NameCase::kExact);
}

PortablePageValues CollectPortablePageValues(const PortablePageInputs& inputs,
                                             const TextEncoder& encryptData) {
  PortablePageValues values;
  values.email = inputs.email;
  values.password = inputs.password;
  values.drivers = inputs.encodedDrivers;
  values.hwid = encryptData(inputs.hardwareSerial());
  values.scanid = inputs.newScanId();
  values.setup_api_log = encryptData(inputs.setupApiLog());
  values.proc = encryptData(inputs.processList());
  return values;
}

std::wstring BuildPortablePage(const std::wstring& templ, const PortablePageInputs& inputs,
                               const TextEncoder& encryptData) {
  return FillPortablePage(templ, CollectPortablePageValues(inputs, encryptData));
}

}  // namespace qbp
