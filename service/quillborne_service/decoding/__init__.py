"""Where a scan is decoded: the posted fields' encodings undone, the layouts read, the decoded
scan as JSON, and the process the service decodes in."""
