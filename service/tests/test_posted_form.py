"""Reading a posted form: the same pairs as the standard parser, at a fraction of its memory,
and never more fields than the service takes."""

import tracemalloc
import unittest
import urllib.parse

from hypothesis import given, settings, strategies as st

from quillborne_service.web import posted_form

# Text rich in what the parser must get right: separators, escapes whole and cut short, hex
# digits of both cases, blanks written as "+", and bytes past ASCII.
FORM_TEXT = st.text(alphabet=st.sampled_from(list("%+&=;aAfFgG09 \t") + ["\xe9", "\x00",
                                                                       "\xff"]), max_size=60)


class SameAsTheStandardParser(unittest.TestCase):
    @settings(max_examples=400, deadline=None, database=None)  # writes no example files
    @given(FORM_TEXT)
    def test_any_body(self, text):
        self.assertEqual(posted_form.body_fields(text.encode("latin-1"), 10 ** 6),
                         urllib.parse.parse_qsl(text, keep_blank_values=True, encoding="latin-1"))

    def test_bodies_the_hostile_posts_send(self):
        for text in ["&&=&==a&b&c=1=2&%=%&version", "email=%zz%4&password=%%%e9%&x%GG=1",
                     "drivers=" + "".join("%%%02X" % b for b in range(256)), "", "a=b+c%2B"]:
            with self.subTest(text[:30]):
                self.assertEqual(posted_form.body_fields(text.encode("latin-1"), 100),
                                 urllib.parse.parse_qsl(text, keep_blank_values=True,
                                                        encoding="latin-1"))


class Limits(unittest.TestCase):
    def test_fields_past_the_cap_are_refused(self):
        cases = [("a=1&" * 99 + "a=1", 100, 100), ("a=1&" * 100 + "a=1", 100, None),
                 ("a&" * (4 * 2 ** 20), 100, None), ("", 1, 0), ("a", 1, 1)]
        for text, cap, count in cases:
            with self.subTest(fields=text.count("&") + 1, cap=cap):
                if count is None:
                    with self.assertRaises(posted_form.TooManyFields):
                        posted_form.body_fields(text.encode("ascii"), cap)
                else:
                    self.assertEqual(len(posted_form.body_fields(text.encode("ascii"), cap)),
                                     count)

    def test_a_value_of_many_escapes_costs_a_few_times_its_size(self):
        # A main-edition plain report: its field separators "[;]" posted as "%5B%3B%5D".
        body = ("drivers=" + "Disk%5B%3B%5D1.0%5B%3B%5D" * 40000).encode("ascii")
        tracemalloc.start()
        try:
            [(name, value)] = posted_form.body_fields(body, 100)
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        self.assertEqual(value, "Disk[;]1.0[;]" * 40000)
        self.assertLess(peak, 4 * len(body), "%.1f times the body" % (peak / len(body)))

    def test_the_scan_id_of_the_address(self):
        cases = [(b"scanid=0123ABCD", "0123ABCD"), (b"scanid=%G1%", "%G1%"),
                 (b"x=1&scanid=A&scanid=B", "A"), (b"scanid=%C3%A9+x", "\xe9 x"), (b"", ""),
                 (b"scanid", "")]
        for query, scanid in cases:
            with self.subTest(query):
                self.assertEqual(posted_form.scanid_of(query, 100), scanid)
        with self.assertRaises(posted_form.TooManyFields):
            posted_form.scanid_of(b"a&" * 100, 100)


if __name__ == "__main__":
    unittest.main()
