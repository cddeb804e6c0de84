"""The service's own files and its landing page: a fixed list, read once at start. No page loads
anything from elsewhere, and nothing else of the folder is served."""

import os

from flask import Blueprint, abort, current_app

from quillborne_service.web.rendering import message_page

files = Blueprint("files", __name__)

STATIC = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "static")
# address -> (file in static/, content type)
FILES = {"/images/logo.jpg": ("logo.jpg", "image/jpeg"),
         "/static/report.css": ("report.css", "text/css; charset=utf-8"),
         "/static/catalog.css": ("catalog.css", "text/css; charset=utf-8"),
         "/static/report.js": ("report.js", "application/javascript; charset=utf-8")}


def _read(name: str) -> bytes:
    with open(os.path.join(STATIC, name), "rb") as f:
        return f.read()


CONTENTS = {address: _read(name) for address, (name, _) in FILES.items()}


def _serve(address: str):
    return current_app.response_class(CONTENTS[address], content_type=FILES[address][1])


@files.get("/images/logo.jpg")
def logo():
    return _serve("/images/logo.jpg")


@files.get("/static/<name>")
def static_file(name: str):
    if "/static/" + name not in FILES:
        abort(404)
    return _serve("/static/" + name)


@files.get("/")
@files.get("/desktop.php")
def landing():
    return current_app.response_class(message_page(
        "Quillborne driver analysis",
        ["Start a scan in the Quillborne program; its page sends the scan here."],
        [("/scans", "Received scans")]), content_type="text/html; charset=utf-8")
