#!/usr/bin/python3
"""Prints the known answers of fuzz_hcx, computed apart from the program: RIPEMD-256 written
out here, Blowfish blocks from PyCryptodome (Debian: python3-pycryptodome), the chaining of
.hcx layers and Base64 by hand. Run it only to make new vectors; the target keeps them as
literals."""
import base64
import struct

from Cryptodome.Cipher import Blowfish

M = 0xFFFFFFFF


def rol(x, n):
    return ((x << n) | (x >> (32 - n))) & M


F = [lambda x, y, z: x ^ y ^ z,
     lambda x, y, z: (x & y) | (~x & z),
     lambda x, y, z: (x | ~y) ^ z,
     lambda x, y, z: (x & z) | (y & ~z)]
K_LEFT = [0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC]
K_RIGHT = [0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000]
R_LEFT = [list(range(16)),
          [7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8],
          [3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12],
          [1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2]]
R_RIGHT = [[5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12],
           [6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2],
           [15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13],
           [8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14]]
S_LEFT = [[11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8],
          [7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12],
          [11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5],
          [11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12]]
S_RIGHT = [[8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6],
           [9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11],
           [9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5],
           [15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8]]


def ripemd256(message):
    h = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
         0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567]
    padded = message + b'\x80' + b'\0' * ((55 - len(message)) % 64)
    padded += struct.pack('<Q', 8 * len(message))
    for off in range(0, len(padded), 64):
        x = struct.unpack('<16I', padded[off:off + 64])
        left, right = h[0:4], h[4:8]
        for rnd in range(4):
            for j in range(16):
                a, b, c, d = left
                t = rol((a + F[rnd](b, c, d) + x[R_LEFT[rnd][j]] + K_LEFT[rnd]) & M,
                        S_LEFT[rnd][j])
                left = [d, t, b, c]
                a, b, c, d = right
                t = rol((a + F[3 - rnd](b, c, d) + x[R_RIGHT[rnd][j]] + K_RIGHT[rnd]) & M,
                        S_RIGHT[rnd][j])
                right = [d, t, b, c]
            # After round n the n-th chaining words of the two lines change places.
            left[rnd], right[rnd] = right[rnd], left[rnd]
        h = [(v + w) & M for v, w in zip(h, left + right)]
    return struct.pack('<8I', *h)


for text, digest in [(b'', '02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d'),
                     (b'abc', 'afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65'),
                     (b'1234567890' * 8,
                      '06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd')]:
    assert ripemd256(text).hex() == digest, text


def xor(a, b):
    return bytes(p ^ q for p, q in zip(a, b))


def encipher_layer(plain, key_string, line_breaks=False):
    cipher = Blowfish.new(ripemd256(key_string), Blowfish.MODE_ECB)
    feedback = cipher.encrypt(b'\xff' * 8)
    out = b''
    full = len(plain) // 8 * 8
    for off in range(0, full, 8):
        block = cipher.encrypt(xor(plain[off:off + 8], feedback))
        feedback = xor(block, feedback)
        out += block
    if len(plain) > full:
        out += xor(plain[full:], cipher.encrypt(feedback))
    text = base64.b64encode(out)
    if line_breaks and text:
        text = b''.join(text[i:i + 76] + b'\n' for i in range(0, len(text), 76))
    return text


def decipher_layer(text, key_string):
    cipher = Blowfish.new(ripemd256(key_string), Blowfish.MODE_ECB)
    feedback = cipher.encrypt(b'\xff' * 8)
    data = base64.b64decode(bytes(c for c in text if c in
                                  b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/='))
    out = b''
    full = len(data) // 8 * 8
    for off in range(0, full, 8):
        block = data[off:off + 8]
        out += xor(cipher.decrypt(block), feedback)
        feedback = xor(block, feedback)
    if len(data) > full:
        out += xor(data[full:], cipher.encrypt(feedback))
    return out


def c_string(b):
    """A C++ string literal of the bytes; a hexadecimal escape ends before a hex digit."""
    out, escaped = '', False
    for c in b:
        ch = chr(c)
        if 32 <= c < 127 and ch not in '"\\?':
            out += ('""' if escaped and ch in '0123456789abcdefABCDEF' else '') + ch
            escaped = False
        else:
            out += '\\x%02x' % c
            escaped = True
    return '"' + out + '"'


KEY1 = b'Flugkreisel \xe4\xf6\xfc \x80 ' + bytes(range(0x21, 0x21 + 54))
KEY2 = b'\xa7 zweiter Schl\xfcssel, 41 Zeichen lang.....'
assert len(KEY1) == 72 and len(KEY2) == 41, (len(KEY1), len(KEY2))

print('// key 1:', c_string(KEY1))
print('// key 2:', c_string(KEY2))
for plain, key in [(b'F', b'abc'), (b'Flugkrei', b'abc'), (b'Flugkreisel-T', KEY1),
                   (bytes(range(256))[::-1][:21], KEY2), (b'x' * 64, b'')]:
    enc = encipher_layer(plain, key)
    assert decipher_layer(enc, key) == plain
    print('layer', c_string(plain), c_string(key), c_string(enc))

hex_text = (b':100000000C9434000C9451000C9451000C94510049\r\n'
            b':040010001122334442\r\n:00000001FF\r\n')
file_text = encipher_layer(encipher_layer(hex_text, KEY2), KEY1, True)
assert decipher_layer(decipher_layer(file_text, KEY1), KEY2) == hex_text
print('file', c_string(hex_text))
print('    ', c_string(file_text))
