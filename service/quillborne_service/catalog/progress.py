"""How far a catalog import is, on one line of a terminal rewritten in place: INF files read,
packages read a second, and the time left, guessed from the bytes of the sources read so far
against all of them. The line is drawn a few times a second at most, and only once the import
has run that long, so that a short import shows none; clear() takes it away before other
output (a skipped file, the summary) is written.
"""

import time


class Progress:
    def __init__(self, stream, total_bytes: int, clock=None, every: float = 0.25,
                 width: int = 79):
        self.stream, self.total, self.clock = stream, total_bytes, clock or time.monotonic
        self.every, self.width = every, width
        self.started = self.drawn = self.clock()
        self.shown = 0  # characters of the line now on the terminal

    def update(self, files: int, packages: int, done_bytes: int):
        now = self.clock()
        if now - self.drawn < self.every:
            return
        self.drawn = now
        self._show(self.text(files, packages, done_bytes, now - self.started))

    def text(self, files: int, packages: int, done_bytes: int, seconds: float) -> str:
        rate = packages / seconds if seconds > 0 else 0.0
        return "%d INF files read, %d packages/s, %s" % (
            files, round(rate), _time_left(seconds, done_bytes, self.total))

    def clear(self):
        if self.shown:
            self.stream.write("\r%s\r" % (" " * self.shown))
            self.stream.flush()
            self.shown = 0

    def _show(self, line: str):
        line = line[:self.width]
        self.stream.write("\r" + line.ljust(self.shown))  # covers what the last line had more
        self.stream.flush()
        self.shown = len(line)


def _time_left(seconds: float, done_bytes: int, total_bytes: int) -> str:
    if done_bytes <= 0 or seconds <= 0:
        return "time left not known yet"
    left = max(0, round(seconds * (total_bytes - done_bytes) / done_bytes))
    hours, rest = divmod(left, 3600)
    clock = "%d:%02d:%02d" % (hours, rest // 60, rest % 60) if hours else "%d:%02d" % divmod(
        rest, 60)
    return "about %s left" % clock
