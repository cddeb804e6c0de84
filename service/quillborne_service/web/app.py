"""The stand-in service as a Flask application: its routes, its limits, and what every answer
carries. create_app takes the configuration (database, port, trusted hosts, limits), so a test
makes an application of its own on a scratch database and asks it without a socket.
"""

import logging
import traceback

from flask import Flask, current_app, request
from werkzeug.exceptions import BadRequest, HTTPException

from quillborne_service.db.database import Database
from quillborne_service.scans.reading import Scans
from quillborne_service.scans.store import ScanStore
from quillborne_service.scans.writer import ScanWriter
from quillborne_service.web import scan_keys
from quillborne_service.web.page_cache import PageCache
from quillborne_service.web.rendering import SECURITY_HEADERS, message_page
from quillborne_service.web.routes.catalog import catalog
from quillborne_service.web.routes.files import files
from quillborne_service.web.routes.json_data import data
from quillborne_service.web.routes.pages import pages
from quillborne_service.web.routes.receiving import receiving

log = logging.getLogger("quillborne.service")

# The largest page either client writes is about 1 MiB: a 1,000-device computer's main-edition
# page carries its report in plain text (past the cipher's 300,000-byte limit) beside two
# 600,000-letter cipher texts (the failed round trip's and the processes'); the portable
# edition's Base64 is a third longer than its texts, about 0.5 MiB for the same computer.
# Four times that is room enough, and bounds what one post can cost.
MAX_BODY = 4 * 1024 * 1024

DEFAULTS = {
    "DATABASE": None,
    # The port the service listens on: part of every Host it accepts.
    "PORT": 47811,
    # Names a page on this computer reaches the service by. A page of another site that
    # rebinds its own name to 127.0.0.1 sends that name, and is refused.
    "TRUSTED_HOST_NAMES": ("127.0.0.1", "localhost", "[::1]"),
    "MAX_CONTENT_LENGTH": MAX_BODY,
    # A page posts 12 fields and its address one: no post needs more.
    "MAX_FORM_FIELDS": 100,
    # How long a page waits for the writer to decode a scan it shows (a few pages at once,
    # scans.reading): past it, the page says the scan is being read and asks again itself.
    "DECODE_WAIT_SECONDS": 0.5,
    # Rendered reports and changes pages kept: half a dozen reports of 1,000 devices.
    "PAGE_CACHE_BYTES": 8 * 1024 * 1024,
    # The JSON shows each scan's password (only for the end-to-end tests).
    "SHOW_PASSWORDS": False,
}


def create_app(config: dict) -> Flask:
    app = Flask(__name__, static_folder=None)
    app.config.update(DEFAULTS)
    app.config.update(config)
    app.url_map.converters.update(scan_keys.CONVERTERS)
    for blueprint in (receiving, files, pages, data, catalog):
        app.register_blueprint(blueprint)
    app.before_request(refuse_other_hosts)
    app.after_request(add_security_headers)
    app.register_error_handler(HTTPException, http_error)
    app.register_error_handler(Exception, internal_error)
    # The one Database of the file: the scans and the catalog read and write through it.
    database = app.extensions["database"] = Database(app.config["DATABASE"])
    store = ScanStore(database)
    writer = ScanWriter(store)
    writer.start()
    app.extensions["scans"] = Scans(store, writer, app.config["DECODE_WAIT_SECONDS"],
                                    PageCache(app.config["PAGE_CACHE_BYTES"]))
    return app


def close_app(app: Flask):
    """Stops the writer once it has finished the scan it is reading, and closes the database."""
    app.extensions["scans"].writer.stop()
    app.extensions["database"].close()


def trusted_hosts(config) -> set:
    """Each trusted name with the service's port (and alone on port 80, as HTTP allows)."""
    port = config["PORT"]
    names = config["TRUSTED_HOST_NAMES"]
    return {"%s:%d" % (name, port) for name in names} | (set(names) if port == 80 else set())


def refuse_other_hosts():
    host = request.environ.get("HTTP_HOST", "")
    if host.lower() not in trusted_hosts(current_app.config):
        raise BadRequest("This service answers only to 127.0.0.1, localhost and [::1] with its"
                         " own port.")


def add_security_headers(response):
    response.headers.update(SECURITY_HEADERS)
    return response


def short_page(status: int, title: str, text: str, headers=None):
    response = current_app.response_class(message_page(title, [text]), status=status,
                                          content_type="text/html; charset=utf-8")
    response.headers.update(headers or {})
    return response


def http_error(error: HTTPException):
    """Not found, a method not allowed (with Allow), a refused host...: a short page."""
    if error.code == 404:
        return short_page(404, "Not found", "Nothing here.")
    headers = {k: v for k, v in error.get_response().headers.items()
               if k.lower() not in ("content-type", "content-length")}
    return short_page(error.code, error.name, error.description, headers)


def _where(error: Exception) -> str:
    frames = traceback.extract_tb(error.__traceback__)
    return "%s:%d" % (frames[-1].filename.rsplit("/", 1)[-1], frames[-1].lineno) if frames else "?"


def internal_error(error: Exception):
    """Anything else a view raised: logged in one line, answered with a short page."""
    log.error("500 for %s %r: %s at %s: %.300s", request.method, request.path,
              type(error).__name__, _where(error), error)
    return short_page(500, "Internal error",
                      "The service could not answer this request; its log says why.")
