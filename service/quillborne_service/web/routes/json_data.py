"""The scans as JSON, for scripts and tests: the list, and each scan posted and decoded."""

import json

from flask import Blueprint, current_app

from quillborne_service.catalog.now import catalog_now
from quillborne_service.scans.as_json import scan_json
from quillborne_service.scans.reading import RETRY_SECONDS, StillReading

data = Blueprint("json", __name__)


def as_json(value, status: int = 200):
    return current_app.response_class(json.dumps(value, indent=1), status=status,
                                      content_type="application/json")


@data.errorhandler(StillReading)
def still_reading(error: StillReading):
    """503 and when to ask again: a script reads the scan once it is decoded."""
    response = as_json({"error": error.description, "being_decoded": error.number}, 503)
    response.headers["Retry-After"] = str(RETRY_SECONDS)
    return response


@data.get("/scans.json")
def scan_list():
    return as_json(current_app.extensions["scans"].store.list())


@data.get("/scans/<scan_number:key>.json")
@data.get("/scans/<scan_key:key>.json")
def scan(key):
    scans = current_app.extensions["scans"]
    stored, decoded = scans.stored(key)
    result = scan_json(stored, decoded, current_app.config["SHOW_PASSWORDS"])
    with catalog_now(current_app.extensions["database"]) as catalog:
        if not catalog.empty:  # without a catalog the JSON is as it always was
            result["analysis"] = catalog.analysis(decoded)
    return as_json(result)
