"""The driver catalog's analysis of a scan (drivers.analysis.analyse_scan) as the report shows
it: for each device its verdict, the catalog's best line in a few words, and the reasons.

Pure: takes the analysis (plain values).
"""

from quillborne_service.drivers.verdicts import BETTER_AVAILABLE


def matched_text(best: dict) -> str:
    """Which of the device's IDs matched the line, where, and at which rank."""
    match = best["match"]
    where = ("hardware ID" if match["inf_list"] == "hardware" else
             "compatible ID %d" % (match["inf_position"] + 1))
    return "%s (the device's %s ID %d) as the line's %s, rank %s" % (
        match["device_id"], match["device_list"], match["device_position"] + 1, where,
        best["rank_hex"])


def device_view(result: dict) -> dict:
    """The verdict stands on the base driver; the extension packages' reasons follow its."""
    best, extensions = result["best"], result.get("extensions", [])
    reasons = result["reasons"] + [extension["reason"] for extension in extensions]
    return {"verdict": result["verdict"], "verdict_text": result["verdict_text"],
            "better": result["verdict"] in BETTER_AVAILABLE, "best": best,
            "matched": matched_text(best) if best else "", "extensions": extensions,
            "reasons": reasons, "title": "\n".join(reasons)}


def by_device(analysis) -> dict:
    """{device number: device_view}; empty without an analysis."""
    if not analysis:
        return {}
    return {result["number"]: device_view(result) for result in analysis["devices"]}
