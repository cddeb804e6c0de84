"""The service's HTML pages, rendered from the templates in templates/ with Jinja2, which escapes
every value unless a template says otherwise: whatever a scan holds shows as text; and the
answers that carry them (html, not_found, and the headers every answer carries)."""

import datetime
import os

import jinja2
from flask import current_app

from quillborne_service.decoding import layouts as scan_layouts
from quillborne_service.decoding.digit_text import number_or_none
from quillborne_service.scans import changes as scan_changes
from quillborne_service.scans import report as scan_report
from quillborne_service.web import analysis_view

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "templates")
EDITION_LABELS = {"main": "Main edition", "portable": "Portable edition"}
LEFT_OUT_LABELS = {"devices": "device lines", "computer": "computer lines",
                   "unparsed": "lines of no known layout", "processes": "processes",
                   "setup_log_lines": "setup log lines"}
PAGE_SIZE = 50
HTML = "text/html; charset=utf-8"
# Pages load nothing from elsewhere, and no page may frame them (nor one of this service: none
# needs to).
SECURITY_HEADERS = {
    "Content-Security-Policy": "default-src 'self'; frame-ancestors 'none'",
    "X-Content-Type-Options": "nosniff"}


def size_text(value) -> str:
    """A byte count as digits are hard to read past a few thousand: "1.5 MiB"."""
    text = str(value).strip()
    number = number_or_none(text, 30)  # past 30 digits no count of bytes is meant: text
    if number is None:
        return text
    for unit in ("bytes", "KiB", "MiB", "GiB"):
        if number < 1024 or unit == "GiB":
            if unit == "bytes":
                return "1 byte" if number == 1 else "%d bytes" % number
            return "%.1f %s" % (number, unit)
        number /= 1024
    return text


def _environment() -> jinja2.Environment:
    # The templates are read once: no look at their files on every page.
    env = jinja2.Environment(loader=jinja2.FileSystemLoader(TEMPLATES), autoescape=True,
                             undefined=jinja2.StrictUndefined, trim_blocks=True,
                             lstrip_blocks=True, auto_reload=False)
    env.filters["age"] = scan_report.age_text
    env.filters["size"] = size_text
    return env


ENV = _environment()


def render(template: str, **values) -> bytes:
    return ENV.get_template(template).render(**values).encode("utf-8")


def message_page(title: str, paragraphs=(), links=()) -> bytes:
    """A short page: its title, some paragraphs, some links given as (href, text)."""
    return render("message.html", title=title, paragraphs=list(paragraphs),
                  links=[{"href": href, "text": text} for href, text in links])


def edition_label(edition) -> str:
    return EDITION_LABELS.get(edition or "", edition or "(unknown)")


def arrival_day(received: str) -> datetime.date:
    """The day a scan arrived: drivers' ages are measured to it, so a report never changes."""
    try:
        return datetime.datetime.fromisoformat(received).date()
    except ValueError:
        return datetime.date.today()


def process_row(process: dict) -> dict:
    fields = list(process.get("fields", [])) + [""] * 7
    version = list(process.get("version", [])) + [""] * 4
    return {"pid": fields[0], "name": fields[1], "memory": fields[2], "path": fields[3],
            "modules": fields[4], "digest": fields[5], "size": fields[6],
            "company": version[0], "product": version[1], "product_version": version[2],
            "file_version": version[3]}


def scan_page(scan: dict, decoded: dict, previous=None, analysis=None,
              no_catalog: bool = False) -> bytes:
    """The report of one scan; `previous` is the summary of the same computer's scan before it;
    `analysis` the driver catalog's (drivers.analysis.analyse_scan, with "catalog"), or None:
    then `no_catalog` says there is no catalog yet."""
    devices = scan_report.devices(decoded, arrival_day(scan["received"]))
    processes = decoded.get("processes", [])
    return render(
        "scan.html", scan=scan, edition_label=edition_label(decoded.get("edition")),
        version=decoded.get("version", ""), received=scan_report.received_text(scan["received"]),
        hwid=decoded.get("hwid", ""), email=decoded.get("email", ""),
        computer=scan_report.computer_lines(decoded), errors=decoded.get("errors", {}),
        unparsed=decoded.get("unparsed", []), diagnostic=decoded.get("diagnostic"),
        left_out=decoded.get("left_out", {}), left_out_labels=LEFT_OUT_LABELS,
        most=scan_layouts.MOST,
        drivers_plain=decoded.get("drivers_plain", False),
        counts=scan_report.counts(devices, processes), old_years=scan_report.OLD_DRIVER_YEARS,
        groups=scan_report.class_groups(devices), processes=[process_row(p) for p in processes],
        setup_log=decoded.get("setup_log_lines"), previous=previous,
        previous_received=scan_report.received_text(previous["received"]) if previous else "",
        analysis=analysis, no_catalog=no_catalog, found=analysis_view.by_device(analysis),
        catalog_filled=scan_report.received_text(analysis["catalog"]["last_filled"] or "")
        if analysis else "")


def listed(summary: dict) -> dict:
    """A stored summary as the pages show it."""
    return dict(summary, edition_label=edition_label(summary.get("edition")),
                received_text=scan_report.received_text(summary["received"]),
                version=summary.get("version") or "", hwid=summary.get("hwid") or "",
                devices="" if summary.get("devices") is None else summary["devices"])


def list_page(rows: list, total: int, page: int) -> bytes:
    pages = max(1, -(-total // PAGE_SIZE))
    return render("scans.html", title="Received scans", rows=[listed(r) for r in rows],
                  total=total, page=page, pages=pages)


def changes_page(before: dict, before_decoded: dict, after: dict, after_decoded: dict) -> bytes:
    """What changed from the scan `before` to the scan `after` (each a summary, with its decoded
    scan)."""
    changes = scan_changes.compare(
        scan_report.devices(before_decoded, arrival_day(before["received"])),
        scan_report.devices(after_decoded, arrival_day(after["received"])))
    return render("changes.html",
                  title="Changes from scan %d to scan %d" % (before["id"], after["id"]),
                  before=listed(before), after=listed(after), changes=changes)


def html(page: bytes, status: int = 200):
    """A rendered page as the answer of a route."""
    return current_app.response_class(page, status=status, content_type=HTML)


def not_found(text: str, links=()):
    return html(message_page("Not found", [text], links), 404)
