#!/usr/bin/env python3
"""The driver catalog from the command line.

    catalog.py import [--db PATH] [--quiet] SOURCE...   read driver packages into the catalog
    catalog.py status [--db PATH]                       how many packages and lines, and when
                                                        last filled

A SOURCE is a folder (every *.inf below it, and every .zip and .cab archive), an .inf file, or
a driver pack shipped as a .zip or .cab archive; archives inside archives are read too (a cab
in a zip), within bounds against archive bombs (catalog.archive.Limits). A damaged or refused
archive adds nothing and is skipped whole. On a terminal the import shows how far it is on one
line of stderr, rewritten in place; --quiet, or stderr not a terminal, shows none.

The database is the service's (by default ${XDG_DATA_HOME:-~/.local/share}/quillborne/
scans.sqlite, as run.sh gives it). Exit status of import: 0 when every INF was stored, 1 when
some were skipped (each is printed with its name and line, or an archive with the member where
it broke), 2 when the database cannot be opened. Of status: 0 when the catalog holds packages,
1 when there is none, 2 when the database cannot be opened. A file that is not a database,
or one of a later version, is refused by both in one line and left as it was.
"""

import argparse
import contextlib
import os
import shutil
import sqlite3
import sys

from quillborne_service.catalog import importing as catalog_import
from quillborne_service.catalog import progress as catalog_progress
from quillborne_service.catalog import store as catalog_store
from quillborne_service.db import migrations
from quillborne_service.db.database import Database


def default_db() -> str:
    data_home = os.environ.get("XDG_DATA_HOME") or os.path.join(
        os.path.expanduser("~"), ".local", "share")
    return os.path.join(data_home, "quillborne", "scans.sqlite")


def _open(path: str) -> Database:
    """The database as the service opens it: checked, in WAL, migrated to the latest version (a
    file the service would refuse is refused here too, left as it was)."""
    migrations.check_file(path)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    return Database(path)


def _cannot_open(db: str, error: Exception) -> int:
    print("cannot open the database %s: %s" % (db, error), file=sys.stderr)
    return 2


def run_import(db: str, sources: list, quiet: bool = False) -> int:
    try:
        database = _open(db)
    except (OSError, sqlite3.Error, migrations.Unusable) as error:
        return _cannot_open(db, error)
    progress = None if quiet or not sys.stderr.isatty() else catalog_progress.Progress(
        sys.stderr, catalog_import.source_bytes(sources),
        width=shutil.get_terminal_size().columns - 1)

    def report(problem):
        if progress:
            progress.clear()
        _say("skipped %s" % problem)

    with contextlib.closing(database), database.write() as conn:
        catalog_store.tune_for_writing(conn)
        summary = catalog_import.import_folders(conn, sources, report=report, progress=progress)
    if progress:
        progress.clear()
    _say("Driver catalog %s: %s" % (db, summary.text()))
    return 1 if summary.problems else 0


def _say(text: str):
    """A line on stdout, what it cannot write escaped (a file name's bytes that are not
    UTF-8 as \\xff, "›" in an ASCII locale as \\u203a): an import never stops half-way over
    a name."""
    encoding = getattr(sys.stdout, "encoding", None) or "utf-8"
    text = catalog_import.storable_text(text)
    print(text.encode(encoding, "backslashreplace").decode(encoding), flush=True)


def status_text(conn):
    """"N packages, M model lines, last filled T", or None when there is no catalog."""
    tables = {row[0] for row in conn.execute("SELECT name FROM sqlite_master")}
    if "catalog_packages" not in tables:
        return None
    counts = catalog_store.counts(conn)
    if not counts["packages"]:
        return None
    return "%d driver packages, %d model lines, last filled %s" % (
        counts["packages"], counts["lines"], catalog_store.last_filled(conn) or "never")


def run_status(db: str) -> int:
    """A missing file is said to hold no catalog, and is not made."""
    text = None
    if os.path.exists(db) or os.path.islink(db):
        try:
            with contextlib.closing(Database(db)) as database:
                text = status_text(database.reader())
        except (sqlite3.Error, migrations.Unusable) as error:
            return _cannot_open(db, error)
    print("Driver catalog: %s" % (text or "none in %s" % db))
    return 0 if text else 1


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="The stand-in service's driver catalog.")
    commands = parser.add_subparsers(dest="command", required=True)
    importing = commands.add_parser(
        "import", help="read driver packages: folders, .inf files, .zip and .cab archives")
    importing.add_argument("--db", default=default_db())
    importing.add_argument("--quiet", "-q", action="store_true",
                           help="no progress line, only what was skipped and the summary")
    importing.add_argument("sources", nargs="+", metavar="SOURCE",
                           help="a folder, an .inf file, or a .zip or .cab driver pack")
    status = commands.add_parser("status", help="what the catalog holds")
    status.add_argument("--db", default=default_db())
    args = parser.parse_args(argv)
    if args.command == "import":
        return run_import(args.db, args.sources, args.quiet)
    return run_status(args.db)


if __name__ == "__main__":
    sys.exit(main())
