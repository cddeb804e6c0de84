"""The service's HTTP server: waitress on 127.0.0.1, with a fixed number of threads, a cap on
connections, and a whole request to arrive within a deadline.

waitress reads each request whole before a thread handles it, so a slow client holds no thread.
Two answers are added to what it gives: 408 to a request whose header is still arriving at the
deadline (sent a byte at a time, its connection would be held for ever, each byte counting as
activity), 400 to one whose body is still short at the deadline or when its sender has finished
sending; rather than a connection closed without a word.

A post over the limit is answered 413 with the service's page as soon as its header has
arrived; the rest of its body is then read and dropped, up to a few times the limit, so that a
client that sends the whole body before reading (as a browser sends a form) reads the answer
rather than a reset. A connection that sends nothing is let go after a few seconds, sooner than
one whose request is arriving.
"""

import errno
import logging
import socket
import threading
import time

from waitress import wasyncore
from waitress.adjustments import Adjustments
from waitress.channel import HTTPChannel
from waitress.parser import HTTPRequestParser
from waitress.server import TcpWSGIServer
from waitress.utilities import BadRequest, Error, RequestEntityTooLarge

from quillborne_service.web.rendering import SECURITY_HEADERS, message_page

# Loopback clients post a page in milliseconds: a request still arriving after this is not
# coming.
REQUEST_SECONDS = 30
# A browser sends its request as soon as it has connected: a connection silent this long is
# held open by something else, and would take a place others need.
IDLE_SECONDS = 5
# Of a post over the limit, this many times the limit is read and dropped; a longer one is cut.
DRAINED_LIMITS = 4
SETTINGS = {
    "threads": 8,  # pages that wait for a scan being decoded still leave posts a thread
    # Past this, connections wait to be accepted: far more than browsers open (six a host), so
    # that silent ones held by a local process until IDLE_SECONDS leave room for the others.
    "connection_limit": 512,
    "channel_timeout": REQUEST_SECONDS,  # an idle connection
    "cleanup_interval": 1,  # how often deadlines are checked
    "max_request_header_size": 64 * 1024,
    # A 1,000-device report is 0.7 to 1.4 MiB of HTML: answers up to this size are sent from
    # memory, larger ones (the JSON of a large scan) through a temporary file.
    "outbuf_overflow": 4 * 1024 * 1024,
    "log_socket_errors": False,  # a client that hangs up is no error of the service
    "expose_tracebacks": False,
    "ident": "Quillborne stand-in",
    "clear_untrusted_proxy_headers": True,  # no proxy stands in front: no X-Forwarded-*
}
# waitress warns of every request that waits for a thread: a line each in a burst of posts.
logging.getLogger("waitress.queue").setLevel(logging.ERROR)
_GONE = {errno.ECONNRESET, errno.ENOTCONN, errno.ESHUTDOWN, errno.ECONNABORTED, errno.EPIPE,
         errno.EBADF}


class RequestTimeout(Error):
    code = 408
    reason = "Request Timeout"


class TooLarge(Error):
    """A body over the limit, answered with the page the application gives it."""
    code = 413
    reason = "Request Entity Too Large"

    def to_response(self):
        headers = [("Content-Type", "text/html; charset=utf-8")] + list(SECURITY_HEADERS.items())
        return "%d %s" % (self.code, self.reason), headers, message_page("Too large")


class Parser(HTTPRequestParser):
    """waitress's parser, whose request over the limit gets the service's 413 page, and has the
    rest of its body read and dropped by its channel."""

    def __init__(self, adj, channel):
        super().__init__(adj)
        self.channel = channel

    def received(self, data):
        used = super().received(data)
        if isinstance(self.error, RequestEntityTooLarge):
            self.error = TooLarge(self.error.body)
            # Answered now: a client that waits for "100 Continue" is not asked for the body.
            self.expect_continue = False
            # What came after the header is body: none of it is a request.
            self.channel.drain(self, len(data) - used)
            return len(data)
        return used


class Channel(HTTPChannel):
    request_started = None  # when the request being received began to arrive
    answered_early = False  # a request was answered before it arrived whole: read no more
    heard = False  # the client has sent a byte
    # Of a body over the limit, the bytes still to read and drop (None: none), when to stop
    # reading them, whether its answer has been sent, and whether the client has stopped.
    draining = None
    drain_until = None
    answer_sent = False
    client_done = False

    def parser_class(self, adj):
        return Parser(adj, self)

    def drain(self, request, arrived: int):
        """Reads and drops the rest of the body of `request`, over the limit, of which
        `arrived` bytes came with its header (all of it when it came by chunks: a few times
        the limit)."""
        most = DRAINED_LIMITS * (self.adj.max_request_body_size - 1)
        length = request.content_length if not request.chunked else most
        left = min(length, most) - arrived
        if left > 0:
            self.draining = left
            self.drain_until = time.monotonic() + self.server.request_seconds

    def received(self, data):
        if self.draining is not None:
            self._dropped(len(data))
            return True
        before = self.request
        result = super().received(data)
        if self.request is None:
            self.request_started = None
        elif self.request is not before:
            self.request_started = time.monotonic()
        return result

    def _dropped(self, count: int):
        self.draining -= count
        if self.draining <= 0:
            self._drained()

    def _drained(self):
        """The body over the limit has come (or its sender has stopped): once its answer is
        sent, nothing is left unread to turn the close into a reset."""
        self.draining = None
        self.client_done = True
        if self.answer_sent:
            self.handle_close()

    def readable(self):
        if self.client_done or self.will_close:
            return False
        if self.draining is not None:
            return True
        return not self.answered_early and super().readable()

    def handle_write(self):
        if self.draining is None or not self.close_when_flushed or self.will_close:
            return super().handle_write()
        self._flush_exception(self._flush_some)
        if not self.total_outbufs_len and not self.will_close:
            # The answer is sent: said so with a half-close, while the body is still read.
            self.close_when_flushed = False
            self.answer_sent = True
            try:
                self.socket.shutdown(socket.SHUT_WR)
            except OSError:
                self.will_close = True
        if self.will_close:
            self.handle_close()

    def handle_read(self):
        try:
            data = self.socket.recv(self.adj.recv_bytes)
        except OSError as error:
            if error.errno not in _GONE and error.errno != errno.EAGAIN:
                self.logger.warning("socket error: %s", error)
            if error.errno != errno.EAGAIN:
                self.handle_close()
            return
        if data:
            self.heard = True
            self.last_activity = time.time()
            self.received(data)
        elif self.draining is not None:
            self._drained()
        elif self.request is not None:
            self.answer_early(BadRequest("The request ended before all of it arrived."))
        else:
            self.handle_close()

    def answer_early(self, error: Error):
        """Answers the request being received with an error, then closes the connection."""
        with self.requests_lock:
            request, self.request = self.request, None
            if request is None or self.will_close:
                return
            request.error = error
            request.completed = True
            self.answered_early = True
            self.request_started = None
            self.requests.append(request)
            if len(self.requests) == 1:
                self.server.add_task(self)
        self.server.pull_trigger()

    def time_out(self, seconds: float):
        if self.request is not None and self.request.headers_finished:
            self.answer_early(BadRequest("The body did not arrive within %d s." % seconds))
        else:
            self.answer_early(RequestTimeout("The request did not arrive within %d s." % seconds))


class Server(TcpWSGIServer):
    channel_class = Channel
    request_seconds = REQUEST_SECONDS
    idle_seconds = IDLE_SECONDS

    def maintenance(self, now):
        # First, so that a request still arriving at the deadline gets its answer, rather than
        # a close for no activity at the same time.
        self.own_deadlines(now)
        super().maintenance(now)

    def own_deadlines(self, now):
        monotonic = time.monotonic()
        cutoff = monotonic - self.request_seconds
        silent_since = now - self.idle_seconds
        for channel in list(self.active_channels.values()):
            if channel.request_started is not None and channel.request_started < cutoff:
                channel.time_out(self.request_seconds)
            elif not channel.heard and channel.creation_time < silent_since:
                channel.will_close = True
            elif channel.drain_until is not None and channel.drain_until < monotonic:
                channel.will_close = True


class Service:
    """The application served on 127.0.0.1:port (0: a free one), run by serve_forever() until
    shutdown() from another thread."""

    def __init__(self, app, port: int, max_body: int, request_seconds: float = REQUEST_SECONDS,
                 idle_seconds: float = IDLE_SECONDS):
        # waitress refuses a body of its limit or more; the service's limit is the largest
        # body accepted.
        settings = dict(SETTINGS, host="127.0.0.1", port=port,
                        max_request_body_size=max_body + 1, channel_timeout=request_seconds)
        adjustments = Adjustments(**settings)
        self.map = {}
        self.server = Server(app, self.map, adj=adjustments, sockinfo=adjustments.listen[0])
        self.server.request_seconds = request_seconds
        self.server.idle_seconds = idle_seconds
        self.server_address = ("127.0.0.1", int(self.server.effective_port))
        self._stopping = threading.Event()
        self._serving = threading.Lock()

    def serve_forever(self):
        with self._serving:
            while not self._stopping.is_set():
                wasyncore.loop(timeout=1, map=self.map, use_poll=True, count=1)

    def shutdown(self):
        """Stops serve_forever, and waits until it has."""
        self._stopping.set()
        self.server.pull_trigger()
        with self._serving:
            pass

    def server_close(self):
        """Ends the threads and closes every connection and the listening socket."""
        self.server.task_dispatcher.shutdown()
        wasyncore.close_all(self.map)
