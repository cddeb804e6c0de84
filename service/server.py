#!/usr/bin/env python3
"""The service's front door: runs quillborne_service.server, as
`/usr/bin/python3 -m quillborne_service.server` does from this folder.

    /usr/bin/python3 service/server.py --port 47811 --db scans.sqlite [--port-file port.txt]
"""

from quillborne_service.server import main

if __name__ == "__main__":
    main()
