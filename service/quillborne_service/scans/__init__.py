"""Stored scans: the store, the writer thread that has them decoded, what the pages read of them,
a scan's report and what changed between two."""
