"""The driver catalog's pages: its packages (a page at a time, with a filter), one package with
its models sections and lines, and the packages that serve an ID ranked on a chosen system.
Each view reads the catalog as it is now, in one read transaction, and renders: it writes
nothing.
"""

import re

from flask import Blueprint, current_app, request
from werkzeug.exceptions import NotFound

from quillborne_service.catalog import browsing
from quillborne_service.catalog import id_ranking
from quillborne_service.catalog.now import catalog_now
from quillborne_service.decoding.digit_text import number_or_none
from quillborne_service.scans.report import received_text
from quillborne_service.web.rendering import html, message_page, not_found, render

catalog = Blueprint("catalog", __name__)

PAGE_SIZE = 50
_DIGEST = re.compile("[0-9a-f]{64}")


def database():
    """The application's Database, whose catalog the pages read."""
    return current_app.extensions["database"]


@catalog.get("/catalog")
def package_list():
    text = request.args.get("q", "")
    try:
        words = browsing.filter_words(text)
    except browsing.TooManyWords as error:
        return html(message_page("Too many words", [str(error)], [("/catalog", "All packages")]),
                    400)
    # A page number past nine digits is past any list: not found, like any other bad one.
    page = number_or_none(request.args.get("page", "1"), 9) or 0
    with catalog_now(database()) as now:
        total, rows = browsing.package_page(now.view.conn, words,
                                                    (max(page, 1) - 1) * PAGE_SIZE, PAGE_SIZE)
        if page < 1 or (page - 1) * PAGE_SIZE >= max(total, 1):
            return not_found("No such page of packages.", [("/catalog", "Driver catalog")])
        return html(render("catalog_list.html", title="Driver catalog", rows=rows, total=total,
                           packages=now.packages, q=text.strip(),
                           last_filled=received_text(now.last_filled or ""),
                           page=page, pages=max(1, -(-total // PAGE_SIZE))))


@catalog.get("/catalog/packages/<digest>")
def package_page(digest: str):
    if not _DIGEST.fullmatch(digest):
        raise NotFound()
    with catalog_now(database()) as now:
        found = browsing.package(now.view, digest, id_ranking.SYSTEMS)
    if found is None:
        return not_found("No package of the catalog has this digest.",
                         [("/catalog", "Driver catalog")])
    found["imported"] = received_text(found["imported"])
    return html(render("catalog_package.html", title=found["package"].inf_name, **found))


@catalog.get("/catalog/ids/<path:id_text>")
def id_page(id_text: str):
    key = request.args.get("system", id_ranking.DEFAULT_SYSTEM.key)
    system = id_ranking.SYSTEMS_BY_KEY.get(key)
    if system is None:
        return html(message_page("Unknown system", [
            "No system is named \u201c%s\u201d here; the page lists the systems it ranks on."
            % key[:100]],
            [("?system=" + id_ranking.DEFAULT_SYSTEM.key, id_ranking.DEFAULT_SYSTEM.label)]),
            400)
    with catalog_now(database()) as now:
        ranking = id_ranking.rank_id(id_text, *browsing.id_answer(now.view, id_text),
                                     system)
        shorter, longer, longer_total = browsing.related_ids(now.view.conn, id_text)
    return html(render("catalog_ids.html", title="Drivers for " + id_text, ranking=ranking,
                       systems=id_ranking.SYSTEMS, shorter=shorter, longer=longer,
                       longer_total=longer_total))
