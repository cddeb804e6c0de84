#!/usr/bin/env python3
"""Stand-in for the driver-analysis service: receives the pages' scans and shows them decoded.

    /usr/bin/python3 service/server.py --port 47811 --db scans.sqlite [--port-file port.txt]

Port 0 picks a free port; --port-file receives the port actually used. Listens on 127.0.0.1.
Its pages are rendered with Jinja2: Debian's python3-jinja2, which Debian's interpreter
/usr/bin/python3 sees (scripts/setup.sh installs it).
"""

import argparse
import json
import os
import re
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import report_pages
except ModuleNotFoundError as missing:
    if missing.name != "jinja2":
        raise
    sys.exit("The service renders its pages with Jinja2, which %s does not see: install Debian's"
             " python3-jinja2 (scripts/setup.sh) and run the service with /usr/bin/python3."
             % sys.executable)
import scan_fields  # noqa: E402
from report_pages import message_page  # noqa: E402
from scan_store import ScanStore  # noqa: E402

STATIC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "static")
# The service's own files for its pages: no page loads anything from elsewhere.
STATIC_FILES = {"report.css": "text/css; charset=utf-8",
                "report.js": "application/javascript; charset=utf-8"}
HTML = "text/html; charset=utf-8"
# /scans/<key>/changes and /scans/<key>/changes/<key>
CHANGES_PATH = re.compile(r"([^/]+)/changes(?:/([^/]+))?")
MAX_BODY = 64 * 1024 * 1024

AUTO_SUBMIT_JS = """// Sends the page's form as soon as the page has loaded this script.
(function () {
  if (typeof submit_form === "function") {
    submit_form();
  } else if (document.f) {
    document.f.submit();
  }
})();
"""


def decode(raw: dict) -> dict:
    try:
        return scan_fields.decode_scan(raw)
    except Exception as error:  # noqa: BLE001 - the raw scan stays readable whatever it holds
        return {"edition": scan_fields.edition(raw), "errors": {"scan": repr(error)}}


class Handler(BaseHTTPRequestHandler):
    server_version = "QuillborneStandIn/1.0"
    store: ScanStore = None  # bound by serve()
    # Seconds a client may stay silent: one that stops sending frees its thread.
    timeout = 30

    def log_message(self, fmt, *args):
        if os.environ.get("QB_SERVICE_VERBOSE"):
            super().log_message(fmt, *args)

    def send(self, status: int, body: bytes, content_type: str):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_json(self, value, status=200):
        self.send(status, json.dumps(value, indent=1).encode("utf-8"), "application/json")

    def not_found(self, text="Nothing here.", links=()):
        self.send(404, message_page("Not found", [text], links), HTML)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        if path == "/images/logo.jpg":
            with open(os.path.join(STATIC, "logo.jpg"), "rb") as f:
                self.send(200, f.read(), "image/jpeg")
        elif path == "/scan/auto_submit.js":
            self.send(200, AUTO_SUBMIT_JS.encode("ascii"), "application/javascript")
        elif path.startswith("/static/") and path[len("/static/"):] in STATIC_FILES:
            name = path[len("/static/"):]
            with open(os.path.join(STATIC, name), "rb") as f:
                self.send(200, f.read(), STATIC_FILES[name])
        elif path in ("/", "/desktop.php"):
            self.send(200, message_page(
                "Quillborne driver analysis",
                ["Start a scan in the Quillborne program; its page sends the scan here."],
                [("/scans", "Received scans")]), HTML)
        elif path == "/scans.json":
            self.send_json(self.store.list())
        elif path == "/scans":
            self.get_list(urllib.parse.parse_qs(url.query).get("page", ["1"])[0])
        elif path.startswith("/scans/"):
            key = path[len("/scans/"):]
            changes = CHANGES_PATH.fullmatch(key)
            if changes:
                self.get_changes(*changes.groups())
            else:
                self.get_scan(key)
        else:
            self.not_found()

    do_HEAD = do_GET

    # --- summaries: what lists and the search for earlier scans read --------------------------

    def summarise(self, scan: dict, decoded: dict) -> dict:
        summary = {"edition": decoded.get("edition"), "version": decoded.get("version", ""),
                   "hwid": decoded.get("hwid", ""), "devices": len(decoded.get("devices", []))}
        self.store.set_summary(scan["id"], summary)
        return dict(summary, id=scan["id"], scanid=scan["scanid"], received=scan["received"])

    def summarise_numbers(self, numbers):
        for number in numbers:
            scan = self.store.get(str(number))
            self.summarise(scan, decode(dict(scan["fields"])))

    def previous(self, number: int, hwid: str):
        """The summary of the same hardware identifier's scan before `number`. Scans without a
        summary (kept by an earlier version of the service, or whose post is still being
        summarised) are summarised first: once, the first time after an update."""
        self.summarise_numbers(self.store.unsummarised(below=number))
        return self.store.previous_of_hwid(number, hwid)

    # --- pages --------------------------------------------------------------------------------

    def get_list(self, page_text: str):
        page = int(page_text) if page_text.isascii() and page_text.isdigit() else 0
        total = self.store.count()
        size = report_pages.PAGE_SIZE
        if page < 1 or (page - 1) * size >= max(total, 1):
            return self.not_found("No such page of scans.", [("/scans", "Received scans")])
        rows = self.store.newest((page - 1) * size, size)
        missing = [r["id"] for r in rows if r["devices"] is None]
        if missing:
            self.summarise_numbers(missing)
            rows = self.store.newest((page - 1) * size, size)
        self.send(200, report_pages.list_page(rows, total, page), HTML)

    def get_scan(self, key: str):
        as_json = key.endswith(".json")
        scan = self.store.get(key[:-5] if as_json else key)
        if scan is None:
            return self.not_found()
        raw = dict(scan["fields"])
        decoded = decode(raw)
        if as_json:
            self.send_json({"id": scan["id"], "scanid": scan["scanid"],
                            "received": scan["received"], "content_type": scan["content_type"],
                            "raw": raw, "raw_pairs": scan["fields"], "decoded": decoded})
        else:
            summary = self.summarise(scan, decoded)
            previous = self.previous(scan["id"], summary["hwid"])
            self.send(200, report_pages.scan_page(scan, decoded, previous), HTML)

    def get_changes(self, key: str, other_key: str = None):
        """What changed in scan `key` since scan `other_key`, or since the same hardware
        identifier's scan before it."""
        after = self.store.get(key)
        before = self.store.get(other_key) if other_key is not None else None
        if after is None or (other_key is not None and before is None):
            return self.not_found()
        after_decoded = decode(dict(after["fields"]))
        after_summary = self.summarise(after, after_decoded)
        if before is None:
            previous = self.previous(after["id"], after_summary["hwid"])
            if previous is None:
                return self.not_found(
                    "Scan %d is the first scan of its hardware identifier." % after["id"],
                    [("/scans/%d" % after["id"], "Scan %d" % after["id"])])
            before = self.store.get(str(previous["id"]))
        before_decoded = decode(dict(before["fields"]))
        before_summary = self.summarise(before, before_decoded)
        self.send(200, report_pages.changes_page(before_summary, before_decoded, after_summary,
                                                 after_decoded), HTML)

    def read_body(self):
        """(body, None), or (None, (status, reason)) when the body is missing, malformed or
        too large. A body shorter than its stated length is refused, not stored cut short."""
        stated = self.headers.get("Content-Length")
        if stated is None:
            return None, (411, "Length required")
        stated = stated.strip()
        if not (stated.isascii() and stated.isdigit()):
            return None, (400, "Bad length")
        length = int(stated)
        if length > MAX_BODY:
            return None, (413, "Too large")
        try:
            body = self.rfile.read(length)
        except OSError:  # the client went silent or away
            return None, (400, "Incomplete body")
        if len(body) < length:
            return None, (400, "Incomplete body")
        return body, None

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/scan/desktop.php":
            return self.not_found()
        body, refusal = self.read_body()
        if refusal:
            self.close_connection = True
            return self.send(refusal[0], message_page(refusal[1]), HTML)
        content_type = self.headers.get("Content-Type", "")
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        scanid = query.get("scanid", [""])[0]
        # One character per posted byte: the stored text is the page's bytes, undecoded.
        fields = urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True,
                                        encoding="latin-1")
        number = self.store.add(scanid, content_type, body, fields)
        self.send(200, message_page("Scan received", ["Thank you."],
                                    [("/scans/%d" % number, "Read scan %s" % scanid)]), HTML)
        # After the answer: a long enciphered scan takes a second or two to decode.
        scan = self.store.get(str(number))
        self.summarise(scan, decode(dict(scan["fields"])))


class Server(ThreadingHTTPServer):
    # The default backlog of 5 resets connections when many pages post at once.
    request_queue_size = 128


def write_port_file(path: str, port: int):
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, path)


def serve(port: int, db: str, port_file: str = None):
    handler = type("StoreHandler", (Handler,), {"store": ScanStore(db)})
    server = Server(("127.0.0.1", port), handler)
    if port_file:
        write_port_file(port_file, server.server_address[1])
    return server


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=47811)
    parser.add_argument("--db", required=True, help="SQLite file of received scans")
    parser.add_argument("--port-file", help="file that receives the port listened on")
    args = parser.parse_args(argv)
    server = serve(args.port, args.db, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
