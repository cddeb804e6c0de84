#!/usr/bin/env python3
"""Stand-in for the driver-analysis service: receives the pages' scans and shows them decoded.

    /usr/bin/python3 service/server.py --port 47811 --db scans.sqlite [--port-file port.txt]

Port 0 picks a free port; --port-file receives the port actually used. Listens on 127.0.0.1.
It runs on Flask, served by waitress, and renders its pages with Jinja2: Debian's python3-flask,
python3-waitress and python3-jinja2, which Debian's interpreter /usr/bin/python3 sees
(scripts/setup.sh installs them).
"""

import argparse
import ctypes
import logging
import os
import sqlite3
import sys

# What Debian's python3-flask, python3-waitress and python3-jinja2 bring.
PACKAGES = {"flask", "werkzeug", "waitress", "jinja2", "markupsafe"}
try:
    from quillborne_service.web import listener
    from quillborne_service.db import migrations
    from quillborne_service.web import app as service_app
except ModuleNotFoundError as missing:
    if missing.name not in PACKAGES:
        raise
    sys.exit("The service needs %s, which %s does not see: install Debian's python3-flask,"
             " python3-waitress and python3-jinja2 (scripts/setup.sh) and run the service with"
             " /usr/bin/python3." % (missing.name, sys.executable))

create_app = service_app.create_app


def fewer_memory_arenas():
    """glibc gives each thread that allocates memory an arena of its own, where the memory
    freed after a post or page of a MiB stays; with two arenas for all the service's threads its
    memory stays a quarter lower (measured with bench/service_bench.py). Elsewhere: nothing."""
    m_arena_max = -8
    try:
        ctypes.CDLL("libc.so.6").mallopt(m_arena_max, 2)
    except (OSError, AttributeError):
        pass


def write_port_file(path: str, port: int):
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, path)


class StandIn(listener.Service):
    """The service on its port, with its application; server_close() also stops the writer."""

    def __init__(self, port: int, config: dict):
        self.app = create_app(config)
        try:
            super().__init__(self.app, port, self.app.config["MAX_CONTENT_LENGTH"],
                             self.app.config.get("REQUEST_SECONDS", listener.REQUEST_SECONDS),
                             self.app.config.get("IDLE_SECONDS", listener.IDLE_SECONDS))
        except BaseException:
            service_app.close_app(self.app)
            raise
        # Known once listening (port 0 picks one): every trusted Host carries it.
        self.app.config["PORT"] = self.server_address[1]

    def server_close(self):
        super().server_close()
        service_app.close_app(self.app)


def serve(port: int, db: str, port_file: str = None, config: dict = None) -> StandIn:
    """The service listening on 127.0.0.1:port; run it with serve_forever(). A file that
    cannot be its database raises migrations.Unusable, and is left as it was (the service's
    Database checks it before it writes anything)."""
    service = StandIn(port, dict(config or {}, DATABASE=db))
    if port_file:
        write_port_file(port_file, service.server_address[1])
    return service


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=47811)
    parser.add_argument("--db", required=True, help="SQLite file of received scans")
    parser.add_argument("--port-file", help="file that receives the port listened on")
    parser.add_argument("--show-passwords", action="store_true",
                        help="the JSON of a scan shows its password (for the end-to-end tests,"
                             " which check what the page posted); otherwise only whether there"
                             " is one")
    args = parser.parse_args(argv)
    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(name)s: %(message)s")
    fewer_memory_arenas()
    try:
        service = serve(args.port, args.db, args.port_file,
                        {"SHOW_PASSWORDS": args.show_passwords})
    except OSError as error:  # the scripts look for "Address already in use" in the log
        sys.exit("server.py: cannot listen on 127.0.0.1:%d: %s" % (args.port, error.strerror))
    except (migrations.Unusable, sqlite3.Error) as error:
        sys.exit("server.py: %s: %s" % (args.db, error))
    logging.getLogger("quillborne.service").info("serving on http://127.0.0.1:%d/",
                                                 service.server_address[1])
    try:
        service.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        service.server_close()


if __name__ == "__main__":
    main()
