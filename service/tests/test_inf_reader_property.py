"""Whatever bytes an INF holds, the reader answers with a package or a problem, never an
exception. Hypothesis makes the bytes: raw ones; INF pieces in any order; and an INF whose
values are filled with plain text or pieces, so that model lines, decorations and feature scores
are reached too. The examples are derived from the test names (the same on every run) and few
enough that the three tests take about a second."""

import unittest

from quillborne_service.inf.reader import InfPackage, InfProblem, read_inf

from inf_samples import VERSION

try:
    from hypothesis import HealthCheck, given, settings, strategies as st
except ImportError:  # Debian's python3-hypothesis is not installed here
    given = None

PIECES = ["[", "]", "[Version]", "[Manufacturer]", "[Models.NTamd64]", "[Strings]",
          "[Strings.0409]", "[Inst]", "Signature=\"$Windows NT$\"", "=", ",", ";", "\"", "\"\"",
          "\\", "%", "%%", "%Prov%", "Prov", "NTamd64.10.0...19041", "NT.6.1.0x3.0x10.99", "NTq",
          "FeatureScore", "0xFE", "DriverVer", "01/15/2024", "1.2.3.4", "ROOT\\X", " ", "\t",
          "\r\n", "\n", "\r", "\x00", "\u00e9", "\ud800", "\uffff"]
# Values Hypothesis fills in; {0} is the decoration, {2} the install section.
SKELETON = ("[Manufacturer]\r\nMaker=Models,{0}\r\n[Models.{0}]\r\n{1}={2},{3},{4}\r\n"
            "[{2}]\r\nFeatureScore={5}\r\n[Strings]\r\n{6}={7}\r\n")
ENCODINGS = ["utf-16-le", "utf-8", "cp1252"]
MARKS = {"utf-16-le": b"\xff\xfe", "utf-8": b"\xef\xbb\xbf", "cp1252": b""}


def _check(test, data: bytes):
    package, problem = read_inf(data, "p.inf")
    test.assertTrue((package is None) != (problem is None))
    if problem is not None:
        test.assertIsInstance(problem, InfProblem)
        str(problem)
    else:
        test.assertIsInstance(package, InfPackage)


def _encode(text: str, encoding: str) -> bytes:
    errors = "replace" if encoding == "cp1252" else "surrogatepass"
    return MARKS[encoding] + text.encode(encoding, errors=errors)


if given is not None:
    QUICK = settings(max_examples=300, deadline=None, derandomize=True, database=None,
                     suppress_health_check=[HealthCheck.too_slow])
    PIECE_TEXT = st.lists(st.sampled_from(PIECES), max_size=4).map("".join)
    PLAIN_TEXT = st.text(alphabet="ABCxyz019&_.\\ ", min_size=1, max_size=12)
    VALUE = st.one_of(PLAIN_TEXT, PLAIN_TEXT, PIECE_TEXT)


@unittest.skipIf(given is None, "python3-hypothesis is not installed")
class NeverRaises(unittest.TestCase):
    if given is not None:
        @QUICK
        @given(st.binary(max_size=2000))
        def test_any_bytes(self, data):
            _check(self, data)

        @QUICK
        @given(st.lists(st.sampled_from(PIECES), max_size=80), st.sampled_from(ENCODINGS),
               st.binary(max_size=8))
        def test_pieces_in_any_order(self, pieces, encoding, noise):
            _check(self, _encode(VERSION + "".join(pieces), encoding) + noise)

        @QUICK
        @given(st.lists(VALUE, min_size=8, max_size=8), st.sampled_from(ENCODINGS))
        def test_inf_with_any_values(self, values, encoding):
            _check(self, _encode(VERSION + SKELETON.format(*values), encoding))


if __name__ == "__main__":
    unittest.main()
