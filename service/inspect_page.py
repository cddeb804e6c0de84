#!/usr/bin/env python3
"""The front door of inspect_page: runs quillborne_service.inspect_page, as
`/usr/bin/python3 -m quillborne_service.inspect_page` does from this folder.

    python3 service/inspect_page.py PAGE [--json]
"""

import sys

from quillborne_service.inspect_page import main

if __name__ == "__main__":
    sys.exit(main())
