"""What the clients send, written out for the tests: payload texts, their encodings, and the
submission pages of both editions filled the way the clients fill them."""

import base64
import html
import re

from quillborne_service.decoding import pc1

# --- portable edition: payloads as the client builds them ------------------------------------

PORTABLE_DEVICES = (
    "\r\ndriver_1=Intel(R) Ethernet Connection \u00e9[;]12.15.22.6[;]Intel[;]3-11-2016[;]"
    "PCI\\VEN_8086&DEV_15B8,[;]PCI\\VEN_8086&DEV_15B8,\\{4d36e972-e325-11ce-bfc1-08002be10318}"
    "\\0001[;]Net[;]oem12.inf[;]PCI\\VEN_8086&DEV_15B8,PCI\\VEN_8086,[;]PCI\\CC_0200,[;]"
    "PCI\\VEN_8086&DEV_15B8[;]0"
    "\r\ndriver_2=Unknown Device[;][;][;][;]ROOT\\X,[;]ROOT\\X,\\[;][;][;]ROOT\\X,[;][;][;]28")
PORTABLE_COMPUTER = [
    ["bios", "DELL   - 1072009,1.4.2"], ["CSName", "DESK-7"],
    ["Caption", "Microsoft Windows 10 Pro"], ["Version", "10.0.19045"],
    ["MaxProcessMemorySize", "137438953344"], ["OSArchitecture", "64bits"],
    ["IdentifyingNumber", "5CG1234XYZ"], ["CSProuctVersion", "1.0"],
    ["Model", "OptiPlex 7040 (OptiPlex/1.0- SKU:06B9)"], ["Manufacturer", "Dell Inc."],
]
PORTABLE_REPORT = PORTABLE_DEVICES + "\r\n" + "".join(
    "\r\n%s=%s" % (k, v) for k, v in PORTABLE_COMPUTER)
PORTABLE_PROC = (
    "\r\n0,System Idle Process,,,,,0--VERSION--"
    "\r\n1234,note,pad.exe,10485760,C:\\Tools\\a,b\\note,pad.exe,37,"
    "0123456789ABCDEF0123456789ABCDEF,204800--VERSION--Co==Note==1.0==1.0.0.1"
    "\r\n2000,,,,,,0--VERSION--")
PORTABLE_SETUP_TAIL = ("\r\n>>>  [Device Install - PCI\\VEN_8086&DEV_15B8]"
                       "\r\n"
                       "\r\n<<<  Section end 2024/01/01 10:00:00.000")
PORTABLE_HWID = "0A-1B-2C-3D-4E-5F"


def client_base64(text: str) -> str:
    """The portable client's encoder: one byte per UTF-16 unit, "?" above U+00FF."""
    units = text.encode("utf-16-le")
    data = bytes(u if u <= 255 else 63 for u in
                 (units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)))
    return base64.b64encode(data).decode("ascii")


def portable_values(**overrides) -> dict:
    """The nine values the portable client puts into its page."""
    values = {"version": "4.2.5.001", "portable": "1", "email": "ann@example.com",
              "password": "5F4DCC3B5AA765D61D8327DEB882CF99",
              "drivers": client_base64(PORTABLE_REPORT), "hwid": client_base64(PORTABLE_HWID),
              "scanid": "0000ABCD00120BCD0102030405060708",
              "setup_api_log": client_base64(PORTABLE_SETUP_TAIL),
              "proc": client_base64(PORTABLE_PROC)}
    values.update(overrides)
    return values


def posted(values: dict) -> dict:
    """The fields as the service stores them: text areas end with the page's line break."""
    fields = {k: values[k] for k in ("version", "portable", "email", "password", "hwid")}
    fields["action"] = "1"
    for name in ("drivers", "setup_api_log", "proc"):
        fields[name] = values[name] + "\r\n"
    for name in ("hw", "badhw", "ie"):
        fields[name] = "[%s]\r\n" % name
    return fields


# --- main edition: payloads enciphered ------------------------------------------------------

MAIN_REPORT = ("bios=B1\r\nCSName=PC\r\nCaption=Windows\r\nVersion=10\r\nMaxProcessMemorySize=8\r\n"
               "OSArchitecture=64-bit\r\nIdentifyingNumber=123\r\nCSProuctVersion=1\r\nModel=M\r\n"
               "Manufacturer=Maker\r\n"
               "driver_1=Disk[;]1.0[;]Prov[;]1-1-2020[;]ROOT\\X\\0000[;]{k}\\0001[;]DiskDrive[;]"
               "disk.inf[;]a, b[;][;]a[;]0[;]ABCDEF")
MAIN_PROC = "\r\n4,a.exe,1,C:\\a,b\\a.exe,1,00FF,1234--VERSION--Co==Prod==1.0==1.0.0"


def main_values(**overrides) -> dict:
    drivers = pc1.encrypt(MAIN_REPORT.encode("cp1252"))
    values = {"version": "6.0", "portable": "1", "email": "j\u00f6rg@example.com",
              "password": "", "drivers": drivers, "hwid": pc1.encrypt(b"00-11-22-33-44-55"),
              "scanid": "89ABCDEF0123456789ABCDEF01234567",
              "setup_api_log": "driverlength=%d=%d" % (len(MAIN_REPORT), len(drivers)),
              "proc": pc1.encrypt(MAIN_PROC.encode("cp1252"))}
    values.update(overrides)
    return values


# --- the submission page ---------------------------------------------------------------------

BASE = "http://127.0.0.1:47811"
PLACEHOLDERS = ["version", "portable", "email", "password", "drivers", "hwid", "scanid",
                "setup_api_log", "proc"]

_HEAD = ["<html>", "<head>", "<!-- saved from url=(0014)about:internet -->",
         "<title>Quillborne</title>", "<style type=\"text/css\">", "body {",
         "\tfont-family: tahoma,arial,helvetica;", "\tpadding:0;", "\tmargin:0;",
         "\tbackground: #f9f9f9;", "\ttext-align: center;", "}", ".large {",
         "\tfont-size:14pt;", "\tcolor: #99999;", "\tpadding-top: 180px;", "}",
         "div#banner {", "\twidth: 502px;", "\theight: 292px;",
         "\tbackground: url({base}/images/logo.jpg);", "\tbackground-repeat:no-repeat;",
         "\tposition: absolute;", "\tmargin-top: -206px;", "\tmargin-left: -251px;",
         "\ttop: 50%;", "\tleft: 50%;", "}", "div#sent_value {", "\tdisplay:none;", "}", "",
         "</style>", "<script>", "function show_layer()", "{",
         "\tdocument.getElementById('div_hidden').style.display='block'", "}", "",
         "var timer=setTimeout(show_layer,1000*15);//10 s", "", "function submit_form()", "{",
         "\tclearTimeout(timer);", "\tdocument.f.submit();", "\t", "}", "</script>", "</head>",
         "<body onLoad2=\"document.f.submit()\">", "<div id=\"banner\">", "</div>",
         "<div id=\"banner\">", "", "<p class=\"large\">Please wait while for a moment...</p>", "",
         "<form method=\"post\" action=\"{base}/scan/desktop.php?scanid=[scanid]\" ", "name=\"f\">",
         "<input type=\"hidden\" name=\"version\" value=\"[version]\">",
         "<!-- <centeR><input type=submit name=\"Submit\" value=\"Click here to start\">"
         "</centeR>-->", "",
         "<input type=\"hidden\" name=\"action\" value=\"1\">",
         "<input type=\"hidden\" name=\"portable\" value=\"[portable]\">",
         "<input type=\"hidden\" name=\"email\" value=\"[email]\">",
         "<input type=\"hidden\" name=\"password\" value=\"[password]\">",
         "<input type=\"hidden\" name=\"hwid\" value=\"[hwid]\">", "<div id=\"sent_value\">"]
_TEXT_AREAS = ["drivers", "hw", "badhw", "setup_api_log", "proc", "ie"]
_MAIN_HIDDEN_LAYER = [
    "<div id=\"div_hidden\" style=\"display:none\">",
    "  <div align=\"left\">It looks like that you don't have internet connection, please connect "
    "to the internet ", "and click submit button.<br><br>", "      ", "      <br>",
    "    If you have problem with your internet or your network card need a driver , click on "
    "Menu ", "<strong>File</strong> -&gt; <strong>Save Page As</strong> -&gt; Save this file to "
    "a USB/CD drive , ", "then open this file from computer with internet connection.",
    "\t<input type=submit>", "\t</div>", "</div>"]
_PORTABLE_HIDDEN_LAYER = [
    "<div id=\"div_hidden\" style=\"display:none\">",
    "<div align=\"left\">It looks like that you don't have internet connection, please<br>",
    "connect to the internet and click submit button.<br><br><br>",
    "If you have problem with your internet or your network card need a driver , click<br>",
    "on Menu <b>File</b> -&gt; <b>Save Page As</b> -&gt;<br>",
    "Save this file to a USB/CD drive , then<br>", "open this file from computer with internet<br>",
    "connection.", "<input type=submit>", "</div>", "</div>"]
_TAIL = ["</form>", "", "</div>",
         "<script type=\"text/javascript\" src=\"{base}/scan/auto_submit.js\"></script>", "", "",
         "</body>", "</html>"]


def page_template(edition: str, base: str = BASE) -> str:
    """The edition's page template, each line ending in CR LF (the two differ only in the text
    of the layer shown when the page could not post, and in the main one's last empty line)."""
    areas = []
    for name in _TEXT_AREAS:
        areas += ["<textarea name=\"%s\" cols=\"50\" rows=\"1\">" % name, "[%s]" % name,
                  "</textarea>"]
    layer = _MAIN_HIDDEN_LAYER if edition == "main" else _PORTABLE_HIDDEN_LAYER
    lines = _HEAD + areas + ["</div>"] + layer + _TAIL + ([""] if edition == "main" else [])
    return "".join(line.replace("{base}", base) + "\r\n" for line in lines)


def fill_page(template: str, values: dict, ignore_case: bool) -> str:
    """One pass over the template; every value HTML-escaped, so what was typed arrives."""
    pattern = re.compile("|".join(re.escape("[%s]" % p) for p in PLACEHOLDERS),
                         re.IGNORECASE if ignore_case else 0)

    def value(match):
        text = values[match.group(0)[1:-1].lower()]
        return html.escape(text, quote=True).replace("&#x27;", "'")

    return pattern.sub(value, template)


def portable_page(values: dict) -> bytes:
    """As the portable client writes it: its wide text through the ANSI code page."""
    return fill_page(page_template("portable"), values, ignore_case=False).encode("cp1252")


def main_page(values: dict) -> bytes:
    return fill_page(page_template("main"), values, ignore_case=True).encode("cp1252")
