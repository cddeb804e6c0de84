"""Headless Chromium driven over its DevTools pipe, for pages that must be laid out at a width
a browser window cannot have: headless Chromium keeps its windows at least 500 px wide, and a
phone's window is 390. The page is laid out at the width asked for by the DevTools'
device-metrics override, which has no such floor.

    with Chromium() as browser:
        browser.open(url, 390)
        value = browser.evaluate("document.title")
        browser.screenshot(path)

Chromium reads commands from its file descriptor 3 and writes answers and events to 4, each a
JSON text ended by a NUL byte (--remote-debugging-pipe).
"""

import base64
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

import report_browser

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--hide-scrollbars",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--remote-debugging-pipe"]
HEIGHT = 900


class Chromium:
    def __init__(self, timeout: float = 60):
        self.timeout, self.next_id, self.events, self.buffer = timeout, 0, [], b""
        self.session = None

    def __enter__(self):
        program = report_browser.chromium()
        if program is None:
            raise report_browser.BrowserError("no Chromium on this machine")
        self.profile = tempfile.mkdtemp(prefix="qb-chromium-pipe.")
        commands, self.writer = os.pipe()
        self.reader, answers = os.pipe()
        self.process = subprocess.Popen(
            [program] + FLAGS + ["--user-data-dir=" + self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, pass_fds=(3, 4),
            preexec_fn=lambda: _as_fds_3_and_4(commands, answers))
        os.close(commands)
        os.close(answers)
        try:
            self._attach()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        os.close(self.writer)  # Chromium ends when its pipe closes
        os.close(self.reader)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _attach(self):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target,
                                                           "flatten": True})["sessionId"]
        self.call("Page.enable")

    def call(self, method: str, params: dict = None) -> dict:
        """Sends a command (to the attached page, once there is one); its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.writer, json.dumps(message).encode() + b"\0")
        answer = self._wait(lambda m: m.get("id") == self.next_id, method)
        if "error" in answer:
            raise report_browser.BrowserError("%s: %s" % (method, answer["error"]))
        return answer.get("result", {})

    def _wait(self, wanted, what: str) -> dict:
        deadline = time.monotonic() + self.timeout
        while True:
            for index, message in enumerate(self.events):
                if wanted(message):
                    return self.events.pop(index)
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.reader], [], [], left)[0]:
                raise report_browser.BrowserError("no answer to %s within %d s"
                                                  % (what, self.timeout))
            chunk = os.read(self.reader, 1 << 20)
            if not chunk:
                raise report_browser.BrowserError("Chromium ended while waiting for " + what)
            self.buffer += chunk
            *done, self.buffer = self.buffer.split(b"\0")
            self.events += [json.loads(text) for text in done]

    def open(self, url: str, width: int, height: int = HEIGHT):
        """Loads the page laid out `width` CSS pixels wide, and waits for its load event."""
        self.resize(width, height)
        self.events = [m for m in self.events if m.get("method") != "Page.loadEventFired"]
        answer = self.call("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise report_browser.BrowserError("%s: %s" % (url, answer["errorText"]))
        self._wait(lambda m: m.get("method") == "Page.loadEventFired", "the load of " + url)

    def resize(self, width: int, height: int):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def evaluate(self, expression: str):
        """The expression's value, as JSON gives it."""
        answer = self.call("Runtime.evaluate", {"expression": expression,
                                                "returnByValue": True})
        if "exceptionDetails" in answer:
            raise report_browser.BrowserError("the page's script failed: %s"
                                              % _exception_text(answer["exceptionDetails"]))
        return answer["result"].get("value")

    def screenshot(self, path: str, width: int, height: int):
        """The page as PNG at `path`, in a window of that size (its full height when `height`
        is it)."""
        self.resize(width, height)
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as handle:
            handle.write(base64.b64decode(data))


def _exception_text(details: dict) -> str:
    thrown = details.get("exception", {})
    return "%s (line %s)" % (thrown.get("description") or details.get("text"),
                             details.get("lineNumber"))


def _as_fds_3_and_4(commands: int, answers: int):
    """In the child: the pipe's ends as Chromium looks for them (copied aside first, so that
    one already at 3 or 4 is not overwritten before it is copied)."""
    commands, answers = os.dup(commands), os.dup(answers)
    os.dup2(commands, 3)
    os.dup2(answers, 4)
