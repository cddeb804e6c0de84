"""Receiving: the pages post their scans here, and load the script that posts them."""

from flask import Blueprint, current_app, make_response, request

from quillborne_service.web import posted_form
from quillborne_service.web.rendering import message_page

receiving = Blueprint("receiving", __name__)

HTML = "text/html; charset=utf-8"
AUTO_SUBMIT_JS = """// Sends the page's form as soon as the page has loaded this script.
(function () {
  if (typeof submit_form === "function") {
    submit_form();
  } else if (document.f) {
    document.f.submit();
  }
})();
"""


def refusal(status: int, reason: str):
    response = make_response(message_page(reason), status)
    response.content_type = HTML
    return response


@receiving.get("/scan/auto_submit.js")
def auto_submit():
    return current_app.response_class(AUTO_SUBMIT_JS, content_type="application/javascript")


@receiving.post("/scan/desktop.php")
def receive():
    """Stores the scan as posted, every byte of it, and hands it to the writer to decode."""
    length, limit = request.content_length, current_app.config["MAX_CONTENT_LENGTH"]
    if length is None:
        return refusal(411, "Length required")
    if length > limit:
        return refusal(413, "Too large")
    body = request.get_data(cache=False)
    if len(body) < length:
        return refusal(400, "Incomplete body")
    max_fields = current_app.config["MAX_FORM_FIELDS"]
    try:
        fields = posted_form.body_fields(body, max_fields)
        scanid = posted_form.scanid_of(request.query_string, max_fields)
    except posted_form.TooManyFields as error:
        return refusal(413, "Too many fields: %s" % error)
    scans = current_app.extensions["scans"]
    number = scans.store.add(scanid, request.headers.get("Content-Type", ""), body, fields)
    scans.writer.submit(number)
    response = make_response(message_page("Scan received", ["Thank you."],
                                          [("/scans/%d" % number, "Read scan %s" % scanid)]))
    response.content_type = HTML
    return response
