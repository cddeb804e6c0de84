"""The memory it takes to decode a posted scan, for the shapes that cost the most for their
size (service/tests/decode_shapes.py): the decoding's peak as tracemalloc sees it, and the
decoding process's peak resident memory over what it held before the scan, each as times the
posted body.

    /usr/bin/python3 bench/decode_memory.py [shape ...]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "service"), os.path.join(HERE, "..", "service", "tests")]

from quillborne_service.decoding import scan as scan_decoding  # noqa: E402
from decode_shapes import (SHAPES, portable_body, real_page, stored_fields_text,  # noqa: E402
                           traced_peak)
from quillborne_service.decoding.process import DecodeWorker  # noqa: E402


# The tests decipher a smaller enciphered page: deciphering is slow under tracemalloc.
BENCH_SHAPES = dict(SHAPES, **{"main page enciphered, 900 devices": lambda: real_page("main", 900)})



def timed(work) -> float:
    started = time.perf_counter()
    work()
    return time.perf_counter() - started


def _status_kib(pid: int, key: str) -> int:
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise KeyError(key)


def worker_peak(fields_text: str) -> int:
    """Bytes the decoding process's peak resident memory rose by while it decoded the scan."""
    worker = DecodeWorker()
    try:
        worker.decode(stored_fields_text(portable_body(drivers="\r\ndriver_1=a")))
        pid = worker._child.pid
        before = _status_kib(pid, "VmRSS")
        worker.decode(fields_text)
        return (_status_kib(pid, "VmHWM") - before) * 1024
    finally:
        worker.close()


def main(names):
    for name in names or BENCH_SHAPES:
        body = BENCH_SHAPES[name]()
        fields_text = stored_fields_text(body)
        peak = traced_peak(lambda: scan_decoding.decode_stored(fields_text))
        seconds = min(timed(lambda: scan_decoding.decode_stored(fields_text)) for _ in range(3))
        rss = worker_peak(fields_text)
        print("%-42s body %7.0f KiB  traced %5.1f x  worker RSS %5.1f x  %.2f s"
              % (name, len(body) / 1024, peak / len(body), rss / len(body), seconds), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
