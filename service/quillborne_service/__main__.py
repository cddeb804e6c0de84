"""`python3 -m quillborne_service ARGS` runs the service (quillborne_service.server)."""

import sys

from quillborne_service.server import main

sys.argv[0] = "python3 -m quillborne_service"  # the name its usage and errors give, not __main__.py
main()
