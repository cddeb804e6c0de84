"""`python3 -m quillborne_service ARGS` runs the service (quillborne_service.server)."""

from quillborne_service.server import main

main()
