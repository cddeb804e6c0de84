"""PC1 stream cipher with a 128-bit key, as the main edition enciphers its payload fields.

Each plain byte becomes two letters "a".."p" (high nibble first). The key is stirred with every
plain byte, so a text deciphers only from its first letter on.
"""

import itertools

KEY = b"plumwake"
LIMIT = 300000  # the client enciphers at most this many bytes of a text
# So no cipher text it sends is longer; a longer one is refused before any work (deciphering
# costs about 4 s a million letters).
MAX_LETTERS = 2 * LIMIT

_MASK16 = 0xFFFF


class PC1:
    def __init__(self, key: bytes):
        self.key16 = bytearray(16)
        self.key16[: min(16, len(key))] = key[:16]
        self.words = [0] * 8
        self.sum = 0
        self.mix = 0
        self.index = 0
        self.result = 0

    def _round(self):
        i = self.index
        w = self.words[i]
        old_mix = self.mix
        self.mix = (0x015A * w) & _MASK16
        self.sum = ((self.sum + i) * 0x4E35 + self.mix + old_mix) & _MASK16
        self.words[i] = (w * 0x4E35 + 1) & _MASK16
        self.result = self.words[i] ^ self.sum
        self.index = i + 1

    def _byte_mask(self) -> int:
        k = self.key16
        self.words[0] = k[0] * 256 + k[1]
        self._round()
        mask = self.result
        for n in range(1, 8):
            self.words[n] = self.words[n - 1] ^ (k[2 * n] * 256 + k[2 * n + 1])
            self._round()
            mask ^= self.result
        self.index = 0
        return (mask >> 8) ^ (mask & 0xFF)

    def _stir(self, plain_byte: int):
        for n in range(16):
            self.key16[n] ^= plain_byte

    def encrypt_byte(self, c: int) -> int:
        mask = self._byte_mask()
        self._stir(c)
        return c ^ mask

    def decrypt_byte(self, d: int) -> int:
        c = d ^ self._byte_mask()
        self._stir(c)
        return c


def encrypt(plain: bytes, key: bytes = KEY) -> str:
    """Cipher letters of the plain bytes (at most the first LIMIT of them)."""
    cipher = PC1(key)
    letters = []
    for c in plain[:LIMIT]:
        e = cipher.encrypt_byte(c)
        letters.append(chr(ord("a") + (e >> 4)) + chr(ord("a") + (e & 15)))
    return "".join(letters)


def decrypt(letters: str, key: bytes = KEY) -> bytes:
    """Plain bytes of the cipher letters, up to the first zero byte.

    An odd last letter is ignored. Raises ValueError on a letter outside "a".."p", or on more
    than MAX_LETTERS letters, since such a text was never produced by the cipher.
    """
    if len(letters) > MAX_LETTERS:
        raise ValueError("%d cipher letters: longer than any enciphered text (%d)"
                         % (len(letters), MAX_LETTERS))
    _check_letters(letters)
    return _decipher(_cipher_bytes(letters), key)


# Letters converted at a time: the whole text in bytes would take some five times its size.
_SLICE = 1 << 16


def _nibbles(letters: str, start: int, stop: int) -> bytes:
    return letters[start:stop].encode("latin-1", errors="replace").translate(_NIBBLES)


def _check_letters(letters: str):
    """ValueError at the first letter outside "a".."p" (an odd last letter aside)."""
    end = len(letters) // 2 * 2
    for start in range(0, end, _SLICE):
        bad = _nibbles(letters, start, min(start + _SLICE, end)).find(b"\xff")
        if bad >= 0:
            raise ValueError("not a cipher letter at position %d" % ((start + bad) // 2 * 2))


def _cipher_bytes(letters: str):
    """The cipher bytes of checked letters, a slice at a time ("a".."p" read as hex digits)."""
    end = len(letters) // 2 * 2
    for start in range(0, end, _SLICE):
        yield bytes.fromhex(letters[start:min(start + _SLICE, end)].translate(_AS_HEX))


_AS_HEX = str.maketrans("abcdefghijklmnop", "0123456789abcdef")


# "a".."p" -> 0..15, every other byte -> 0xFF
_NIBBLES = bytes(range(256)).translate(bytes(
    (c - 97) if 97 <= c < 113 else 0xFF for c in range(256)))


def _decipher(cipher, key: bytes) -> bytes:
    """PC1.decrypt_byte over every byte of the cipher's slices, written out for speed: the key is kept as its eight
    16-bit words (stirring a byte into both halves of a word is one XOR with byte * 0x101), and
    the eight rounds of a byte run in one loop on local names. The class above is the reference;
    the tests compare the two."""
    key16 = bytearray(16)
    key16[: min(16, len(key))] = key[:16]
    words = [key16[2 * n] << 8 | key16[2 * n + 1] for n in range(8)]
    total = mix = 0
    out = bytearray()
    for d in itertools.chain.from_iterable(cipher):
        mask = 0
        previous = 0
        for i in range(8):
            w = words[0] if i == 0 else previous ^ words[i]
            old_mix = mix
            mix = (0x015A * w) & _MASK16
            total = ((total + i) * 0x4E35 + mix + old_mix) & _MASK16
            previous = (w * 0x4E35 + 1) & _MASK16
            mask ^= previous ^ total
        c = d ^ (mask >> 8) ^ (mask & 0xFF)
        if c == 0:
            break
        out.append(c)
        stir = c * 0x101
        words = [w ^ stir for w in words]
    return bytes(out)
