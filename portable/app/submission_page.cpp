#include "portable/app/submission_page.h"

#include <array>
#include <cstddef>

#include "build_settings.h"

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

struct Placeholder {
  const wchar_t* name;
  std::wstring PortablePageValues::*value;
};

// In the order of the fill. The fill runs once over the template, so the order only decides
// which producer is asked first (CollectPortablePageValues), never what a value turns into.
const std::array<Placeholder, 9> kPlaceholders = {{
    {L"[version]", &PortablePageValues::version},
    {L"[portable]", &PortablePageValues::portable},
    {L"[email]", &PortablePageValues::email},
    {L"[password]", &PortablePageValues::password},
    {L"[drivers]", &PortablePageValues::drivers},
    {L"[hwid]", &PortablePageValues::hwid},
    {L"[scanid]", &PortablePageValues::scanid},
    {L"[setup_api_log]", &PortablePageValues::setup_api_log},
    {L"[proc]", &PortablePageValues::proc},
}};

const Placeholder* PlaceholderAt(const std::wstring& text, std::size_t at) {
  for (const Placeholder& p : kPlaceholders)
    if (text.compare(at, std::char_traits<wchar_t>::length(p.name), p.name) == 0) return &p;
  return nullptr;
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

std::wstring HtmlEscape(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::wstring FillPortablePage(const std::wstring& templ, const PortablePageValues& values) {
  std::wstring page;
  page.reserve(templ.size() + values.drivers.size() + values.proc.size() +
               values.setup_api_log.size() + 256);
  std::size_t at = 0;
  while (at < templ.size()) {
    const std::size_t open = templ.find(L'[', at);
    if (open == std::wstring::npos) {
      page.append(templ, at, std::wstring::npos);
      break;
    }
    page.append(templ, at, open - at);
    if (const Placeholder* p = PlaceholderAt(templ, open)) {
      page += HtmlEscape(values.*(p->value));
      at = open + std::char_traits<wchar_t>::length(p->name);
    } else {
      page += L'[';
      at = open + 1;
    }
  }
  return page;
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
