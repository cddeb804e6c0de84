#!/usr/bin/env python3
"""What the scripts ask the stand-in service while they wait for scans, each question in one
interpreter: a look that started two interpreters (one to fetch, one to read the JSON) cost a
loaded machine more than the program being waited for.

    service_ask.py count URL                 the number of scans the service at URL holds
    service_ask.py numbers URL SCANID        the numbers of the scans posted with SCANID,
                                             separated by blanks (false when there are none)
    service_ask.py wait-count URL N SECONDS [PID]
                                             waits until the service holds N scans or more,
                                             looking every 0.2 s, and prints the count; false
                                             after SECONDS, or as soon as process PID ended
    service_ask.py get URL [SECONDS]         prints what the service answers at URL; a scan
                                             still being decoded is answered 503 with a
                                             Retry-After, and is asked again for up to
                                             SECONDS (default 60)

Exit status 1 when the service does not answer or what was asked for is not there.
"""

import json
import os
import sys
import time
import urllib.error
import urllib.request


def scans(url):
    with urllib.request.urlopen(url + "/scans.json", timeout=10) as answer:
        return json.load(answer)


def get(url, seconds):
    """The answer's body. The service answers a scan it is still decoding with 503 and a
    Retry-After rather than holding a thread for it: asked again until `seconds` are up."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            with urllib.request.urlopen(url, timeout=30) as answer:
                return answer.read()
        except urllib.error.HTTPError as error:
            if error.code != 503 or time.monotonic() >= deadline:
                raise
            retry = error.headers.get("Retry-After", "")
            time.sleep(min(float(retry) if retry.isdigit() else 1.0, 2.0))


def running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:  # there, but another user's
        return True
    return True


def wait_count(url, want, seconds, pid):
    deadline = time.monotonic() + seconds
    while True:
        try:
            count = len(scans(url))
        except (OSError, ValueError):
            count = 0
        if count >= want:
            return count
        if (pid and not running(pid)) or time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def main(argv):
    command, url = argv[1], argv[2]
    try:
        if command == "count":
            print(len(scans(url)))
            return 0
        if command == "get":
            seconds = float(argv[3]) if len(argv) > 3 else 60.0
            sys.stdout.write(get(url, seconds).decode())
            return 0
        if command == "numbers":
            numbers = [str(s["id"]) for s in scans(url) if s["scanid"] == argv[3]]
            if not numbers:
                return 1
            print(" ".join(numbers))
            return 0
    except (OSError, ValueError):
        return 1
    if command == "wait-count":
        pid = int(argv[5]) if len(argv) > 5 and argv[5] else 0
        count = wait_count(url, int(argv[3]), float(argv[4]), pid)
        if count is None:
            return 1
        print(count)
        return 0
    print("unknown question: " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
