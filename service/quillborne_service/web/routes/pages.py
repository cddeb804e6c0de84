"""The pages a person reads: the list of scans, a scan's report, and what changed between two
scans. A scan is named by its number; under /scans/ also by the scan id it was posted with, and
under /scan-ids/ by any scan id at all. Each view reads, renders and answers: it writes nothing.
"""

from flask import Blueprint, current_app, redirect, request
from werkzeug.exceptions import NotFound

from quillborne_service.catalog.now import catalog_now
from quillborne_service.decoding.digit_text import number_or_none
from quillborne_service.scans.reading import RETRY_SECONDS, StillReading
from quillborne_service.web import rendering
from quillborne_service.web.rendering import html, not_found

pages = Blueprint("pages", __name__)

def scans():
    return current_app.extensions["scans"]


@pages.errorhandler(StillReading)
def still_reading(error: StillReading):
    """A short page that asks again by itself, without script: the reader holds no thread."""
    response = html(rendering.render(
        "reading.html", title="Scan %d is being read" % error.number, text=error.description,
        seconds=RETRY_SECONDS), 503)
    response.headers["Retry-After"] = str(RETRY_SECONDS)
    return response


@pages.get("/scans")
def scan_list():
    # A page number past nine digits is past any list: not found, like any other bad one.
    page = number_or_none(request.args.get("page", "1"), 9) or 0
    total = scans().store.count()
    size = rendering.PAGE_SIZE
    if page < 1 or (page - 1) * size >= max(total, 1):
        return not_found("No such page of scans.", [("/scans", "Received scans")])
    rows = scans().newest((page - 1) * size, size)
    return html(rendering.list_page(rows, total, page))


@pages.get("/scans/<scan_number:key>")
@pages.get("/scans/<scan_key:key>")
def report(key):
    scan = scans().scan(key)
    previous = scans().previous(scan["id"], scan["hwid"])
    with catalog_now(current_app.extensions["database"]) as catalog:
        # The catalog's stamp in the key: a page kept from before an import is not sent.
        return html(scans().pages.page(
            ("report", scan["id"], previous and previous["id"], catalog.stamp),
            lambda: _report_page(scan, previous, catalog)))


def _report_page(scan: dict, previous, catalog) -> bytes:
    decoded = scans().decoded(scan["id"])
    return rendering.scan_page(scan, decoded, previous, catalog.analysis(decoded),
                                  catalog.empty)


@pages.get("/scans/<scan_number:key>/changes")
@pages.get("/scans/<scan_key:key>/changes")
@pages.get("/scans/<scan_number:key>/changes/<scan_key:other>")
@pages.get("/scans/<scan_key:key>/changes/<scan_key:other>")
def changes(key, other=None):
    """What changed in scan `key` since scan `other`, or since the same hardware identifier's
    scan before it."""
    after = scans().scan(key)
    if other is None:
        previous = scans().previous(after["id"], after["hwid"])
        if previous is None:
            return not_found(
                "Scan %d is the first scan of its hardware identifier." % after["id"],
                [("/scans/%d" % after["id"], "Scan %d" % after["id"])])
        other = previous["id"]
    before = scans().scan(other)
    return html(scans().pages.page(
        ("changes", before["id"], after["id"]),
        lambda: rendering.changes_page(before, scans().decoded(before["id"]), after,
                                          scans().decoded(after["id"]))))


@pages.get("/scan-ids/<path:scanid>")
def by_scanid(scanid: str):
    """The latest scan posted with this scan id, whatever it holds (digits, blanks, slashes)."""
    number = scans().store.number_of_scanid(scanid)
    if number is None:
        raise NotFound()
    return redirect("/scans/%d" % number, code=303)
