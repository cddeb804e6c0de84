"""The form of a saved submission page, read the way a browser posts it.

A page carries no character set, so a browser reads it in the Windows code page the client
wrote it in and posts each field in that code page. The fields come out as the service stores
them: one character per posted byte.
"""

import html.parser
import urllib.parse

NOT_POSTED_INPUTS = {"submit", "button", "reset", "image", "file"}


class PageError(Exception):
    pass


def _posted_bytes(value: str) -> str:
    """A field value as its posted bytes, one character each. Characters of the page stand for
    their own byte; those only an entity can give (such as "&euro;") take the code page's byte,
    or the numeric reference a browser sends for a character the code page lacks."""
    out = []
    for c in value.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n"):
        out.append(c if ord(c) < 256 else
                   c.encode("cp1252", errors="xmlcharrefreplace").decode("latin-1"))
    return "".join(out)


class _FormReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.forms = []  # [attributes, [(name, value)]] per form, in page order
        self.current = None
        self.textarea = None  # [name, chunks] while inside a text area

    def handle_starttag(self, tag, attrs):
        a = {k: (v if v is not None else "") for k, v in attrs}
        if tag == "form":
            self.current = [a, []]
            self.forms.append(self.current)
        elif self.current is None:
            return
        elif tag == "input" and "name" in a and "disabled" not in a:
            kind = a.get("type", "text").lower()
            checked = kind not in ("checkbox", "radio") or "checked" in a
            if kind not in NOT_POSTED_INPUTS and checked:
                self.current[1].append((a["name"], a.get("value", "")))
        elif tag == "textarea" and "name" in a and "disabled" not in a:
            self.textarea = [a["name"], []]

    def handle_endtag(self, tag):
        if tag == "textarea" and self.textarea is not None:
            name, chunks = self.textarea
            text = "".join(chunks)
            # A browser drops the one line break that follows the opening tag.
            if text.startswith("\r\n"):
                text = text[2:]
            elif text[:1] in ("\n", "\r"):
                text = text[1:]
            self.current[1].append((name, text))
            self.textarea = None
        elif tag == "form":
            self.current = None

    def handle_data(self, data):
        if self.textarea is not None:
            self.textarea[1].append(data)


def read_form(page: bytes, form_name: str = "f") -> dict:
    """{"action", "method", "scanid", "fields": [(name, value)]} of the form named form_name.

    Raises PageError when the page has no such form.
    """
    reader = _FormReader()
    reader.feed(page.decode("latin-1"))
    reader.close()
    for attributes, fields in reader.forms:
        if attributes.get("name") == form_name:
            action = _posted_bytes(attributes.get("action", ""))
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(action).query,
                                          keep_blank_values=True)
            return {"action": action, "method": attributes.get("method", "get").lower(),
                    "scanid": query.get("scanid", [""])[0],
                    "fields": [(n, _posted_bytes(v)) for n, v in fields]}
    raise PageError("no form named \"%s\" in the page" % form_name)
