"""Digit strings read as numbers only when short enough to mean one.

Python refuses to turn more than 4,300 digits into a number (it raises ValueError), and no
size, code or device number the clients send comes anywhere near: a longer string is text.
"""


def number_or_none(text: str, max_digits: int):
    """The value of `text` when it is 1 to max_digits ASCII digits; otherwise None."""
    if not 0 < len(text) <= max_digits or not (text.isascii() and text.isdigit()):
        return None
    return int(text)

