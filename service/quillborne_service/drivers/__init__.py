"""Drivers as the matching sees them: the catalog's model, Windows' ranking, the verdict on a
device, and a scan's analysis."""
