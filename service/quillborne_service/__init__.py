"""The stand-in driver-analysis service: receives the pages' scans, decodes them, and shows them
with the driver catalog's verdicts.

    db/        the database file: one Database object, its numbered migrations, WAL
    inf/       INF files as Windows reads them: text, strings, decorations, versions, packages
    decoding/  where a scan is decoded: the posted fields' encodings, the layouts, the decoded
               JSON, and the process that decodes
    scans/     stored scans: the store, the writer thread, what pages read, reports, changes
    drivers/   the catalog as matching sees it, Windows' ranking, verdicts, a scan's analysis
    catalog/   the driver catalog: its tables' reads and writes, import, archives, index, pages
    web/       the Flask application, its routes, rendering, and the HTTP server

The commands: server (the service), catalog_command (catalog import/status) and inspect_page.
"""

