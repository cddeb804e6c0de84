"""A stored scan as JSON: its posted fields (by name, and as pairs in posted order) and its
decoded form. The password stays in the service: the JSON says only whether one was posted,
unless the service was started to show it (the end-to-end tests check what the page posted).

Pure.
"""

PASSWORD = "password"


def _password_present(pairs: list) -> bool:
    return any(name == PASSWORD and value for name, value in pairs)


def scan_json(scan: dict, decoded: dict, show_password: bool = False) -> dict:
    """scan: id, scanid, received, content_type and fields (pairs); decoded: as decoded."""
    pairs = [list(pair) for pair in scan["fields"]]
    raw = dict(scan["fields"])
    if not show_password:
        present = _password_present(pairs)
        pairs = [[name, None if name == PASSWORD else value] for name, value in pairs]
        raw.pop(PASSWORD, None)
        decoded = dict(decoded, password_present=present)
        decoded.pop(PASSWORD, None)
    return {"id": scan["id"], "scanid": scan["scanid"], "received": scan["received"],
            "content_type": scan["content_type"], "raw": raw, "raw_pairs": pairs,
            "decoded": decoded}

