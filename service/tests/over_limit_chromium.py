#!/usr/bin/env python3
"""A post over the service's limit, sent by Chromium as a browser sends a page's form: the whole
body first, then the answer read. The browser must show the service's 413 page: not a reset,
nor waitress's plain text.

    /usr/bin/python3 service/tests/over_limit_chromium.py

Exit status 0: Chromium showed the 413 page; 1: it showed something else; 77: skipped, no
Chromium on this machine. test_service_edges runs it through shown_text().
"""

import os
import sys
import tempfile
import threading
import time

from quillborne_service import server

import chromium_pipe
import report_browser

LIMIT = 4 * 1024 * 1024
# Builds a form whose textarea holds more than the limit, and submits it to the service.
SUBMIT = """(function () {
  var form = document.createElement("form");
  form.method = "post";
  form.action = "%s/scan/desktop.php?scanid=TOOLONG";
  var area = document.createElement("textarea");
  area.name = "drivers";
  area.value = "a".repeat(%d);
  form.appendChild(area);
  document.body.appendChild(form);
  form.submit();
  return area.value.length;
})()"""
LANDED = 'location.href != "about:blank" && document.readyState == "complete"'


def shown_text(base: str, letters: int = LIMIT + 1024 * 1024, wait_s: float = 60) -> str:
    """What Chromium shows once it has submitted `letters` letters to the service at `base`:
    the text of the page it lands on, or of its own error page."""
    with chromium_pipe.Chromium(timeout=wait_s) as browser:
        browser.open("about:blank", 800)
        if browser.evaluate(SUBMIT % (base, letters)) != letters:
            raise report_browser.BrowserError("the textarea did not take the letters")
        deadline = time.monotonic() + wait_s
        while time.monotonic() < deadline:
            try:
                if browser.evaluate(LANDED):
                    return browser.evaluate("document.body ? document.body.innerText : ''")
            except report_browser.BrowserError:
                pass  # asked while the page was being replaced
            time.sleep(0.2)
        raise report_browser.BrowserError("no page within %d s of the submit" % wait_s)


def main() -> int:
    if report_browser.chromium() is None:
        print("SKIPPED: no Chromium on this machine")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        service = server.serve(0, os.path.join(folder, "scans.sqlite"))
        threading.Thread(target=service.serve_forever, daemon=True).start()
        try:
            text = shown_text("http://127.0.0.1:%d" % service.server_address[1])
        finally:
            service.shutdown()
            service.server_close()
    print(text)
    return 0 if "Too large" in text else 1


if __name__ == "__main__":
    sys.exit(main())
