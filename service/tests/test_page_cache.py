"""Rendered pages kept up to a total size: each rendered once while kept, the least recently
read let go first, none kept that is larger than the whole."""

import unittest

from quillborne_service.web.page_cache import PageCache


class Pages(unittest.TestCase):
    def setUp(self):
        self.cache = PageCache(max_bytes=10)
        self.rendered = []

    def page(self, key, size=4):
        def render():
            self.rendered.append(key)
            return b"x" * size
        return self.cache.page(key, render)

    def test_rendered_once_while_kept(self):
        for key in ["a", "b", "a", "a", "b"]:
            self.assertEqual(self.page(key), b"xxxx")
        self.assertEqual(self.rendered, ["a", "b"])

    def test_the_least_recently_read_goes_first(self):
        for key in ["a", "b", "a", "c", "a", "b"]:  # c pushes b out: a was read after it
            self.page(key)
        self.assertEqual(self.rendered, ["a", "b", "c", "b"])
        self.assertLessEqual(self.cache.size(), 10)

    def test_a_page_larger_than_the_whole_is_rendered_each_time(self):
        for _ in range(2):
            self.assertEqual(len(self.page("big", size=11)), 11)
        self.assertEqual((self.rendered, self.cache.size()), (["big", "big"], 0))


if __name__ == "__main__":
    unittest.main()
