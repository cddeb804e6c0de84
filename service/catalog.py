#!/usr/bin/env python3
"""The driver catalog's front door: runs quillborne_service.catalog_command, as
`/usr/bin/python3 -m quillborne_service.catalog_command` does from this folder.

    catalog.py import [--db PATH] [--quiet] SOURCE...
    catalog.py status [--db PATH]
"""

import sys

from quillborne_service.catalog_command import main

if __name__ == "__main__":
    sys.exit(main())
