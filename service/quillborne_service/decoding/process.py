"""Scans decoded in a process of their own, so that decoding a large scan takes no time from
the pages the service answers meanwhile (its threads share one interpreter lock: under load a
1,000-device report waited behind the decoding, 91 ms at p50, and 31 ms with the decoding here;
bench/service_bench.py).

DecodeWorker is the service's side: one child process, started when first needed and started
again after it died. Run as a program, this file is the child: it reads a scan's stored fields
from its input and writes back the decoded scan and its summary, until its input ends (the
service stopped or died).

Each message is a length (8 bytes, big-endian) and that many bytes of UTF-8 text: the service
sends the fields; the child answers with {"summary": ...} (or {"error": ...}), then the decoded
scan's JSON (empty after an error).
"""

import json
import os
import signal
import struct
import subprocess
import sys

_LENGTH = struct.Struct(">Q")
# The folder that holds the quillborne_service package: the decoding process starts there.
_PACKAGE_FOLDER = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class WorkerGone(Exception):
    """The child ended before it answered (killed, or out of memory)."""


class DecodeFailed(Exception):
    """The child could not read the fields it was given (it goes on with the next scan)."""


_SLICE = 64 * 1024  # characters encoded at a time: a decoded scan is not copied whole


def _write(stream, text: str):
    """The text as one message: its UTF-8 length, then its bytes, encoded a slice at a time
    (slices of code points encode to the same bytes as the whole, lone surrogates too)."""
    slices = range(0, len(text), _SLICE)
    length = len(text) if text.isascii() else sum(
        len(text[at:at + _SLICE].encode("utf-8", "surrogatepass")) for at in slices)
    stream.write(_LENGTH.pack(length))
    for at in slices:
        stream.write(text[at:at + _SLICE].encode("utf-8", "surrogatepass"))


def _read(stream):
    """The next message's text, or None at the end of the stream."""
    head = stream.read(_LENGTH.size)
    if len(head) < _LENGTH.size:
        return None
    (length,) = _LENGTH.unpack(head)
    data = stream.read(length)
    if len(data) < length:
        return None
    return data.decode("utf-8", "surrogatepass")


class DecodeWorker:
    """The child process, used from one thread (the scan writer's)."""

    def __init__(self):
        self._child = None

    def decode(self, fields_text: str):
        """(decoded JSON text, summary) of a scan's stored fields; WorkerGone when the child
        died on it (the next call starts another)."""
        child = self._running()
        try:
            _write(child.stdin, fields_text)
            child.stdin.flush()
            answer_text = _read(child.stdout)
            decoded = _read(child.stdout) if answer_text is not None else None
        except OSError as error:
            self.close()
            raise WorkerGone("the decoding process stopped: %r" % error) from None
        if decoded is None:
            self.close()
            raise WorkerGone("the decoding process stopped before it answered")
        answer = json.loads(answer_text)
        if "error" in answer:
            raise DecodeFailed(answer["error"])
        return decoded, answer["summary"]

    def close(self):
        """Ends the child: its input ends, and it returns."""
        child, self._child = self._child, None
        if child is None:
            return
        for stream in (child.stdin, child.stdout):
            try:
                stream.close()
            except OSError:
                pass
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()

    def _running(self):
        if self._child is None or self._child.poll() is not None:
            self.close()
            # Run as a module of the package, from the folder that holds the package.
            self._child = subprocess.Popen(
                [sys.executable, "-m", __name__], cwd=_PACKAGE_FOLDER,
                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        return self._child


def serve(source, sink):
    """The child's loop: one scan in, its summary and decoded form out, until the input ends."""
    # The child's work; the service's side needs none of it.
    from quillborne_service.decoding import scan as scan_decoding

    while True:
        message = [_read(source)]
        if message[0] is None:
            return
        try:
            # The fields' text goes once they are parsed: the decoding's peak is not on top of
            # it.
            decoded, summary = scan_decoding.decode_stored_message(message)
            answer = {"summary": summary}
        except Exception as error:  # noqa: BLE001 - the next scan is read all the same
            decoded, answer = "", {"error": repr(error)}
        _write(sink, json.dumps(answer))
        _write(sink, decoded)
        sink.flush()


def main():
    # Ctrl+C in the service's terminal reaches this process too: the service ends it (its input
    # ends) when the service itself ends.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    # The answers go out on the output this process was given; anything printed goes to the
    # service's log instead of into an answer.
    sink = os.fdopen(os.dup(sys.stdout.fileno()), "wb")
    os.dup2(sys.stderr.fileno(), sys.stdout.fileno())
    serve(sys.stdin.buffer, sink)


if __name__ == "__main__":
    main()
