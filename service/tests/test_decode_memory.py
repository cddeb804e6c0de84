"""The memory the decoding process takes for a posted scan, as times the posted body, for the
shapes that cost the most for their size: real pages of both editions, thousands of devices of
empty fields, thousands of tiny processes, one huge field, and control characters
(decode_shapes.py). Each bound is the measured figure with some room, all within ten times the
body; bench/decode_memory.py measures the same shapes and the process's resident memory
besides (and a main page of 900 enciphered devices, which deciphers too slowly under
tracemalloc for this test)."""

import unittest

from quillborne_service.decoding import scan as scan_decoding

from decode_shapes import SHAPES, stored_fields_text, traced_peak

# shape -> the most its decoding may take, as times the body
BOUNDS = {
    "main page, 1,000 devices": 7,
    "main page enciphered, 40 devices": 6,
    "portable page, 1,000 devices": 6,
    "main, 10,000 devices of empty fields": 4,
    "portable, 10,000 devices of empty fields": 6,
    "10,000 tiny processes": 8,
    "one huge field": 5,
    "a plain report of control characters": 7,
}



class DecodeMemory(unittest.TestCase):
    def test_each_shape_decodes_within_its_bound(self):
        self.assertEqual(sorted(BOUNDS), sorted(SHAPES))
        for shape, bound in BOUNDS.items():
            with self.subTest(shape):
                body = SHAPES[shape]()
                fields_text = stored_fields_text(body)
                peak = traced_peak(lambda: scan_decoding.decode_stored(fields_text))
                self.assertLess(peak, bound * len(body),
                                "%.1f times the body" % (peak / len(body)))


if __name__ == "__main__":
    unittest.main()
