#!/usr/bin/env python3
"""Writes the small SER fixtures of the video tests.

Written from the published SER layout, independently of the program's own
writer: a 178-byte header (file id, camera id, colour id, byte-order flag,
width, height, bits per sample, frame count, three 40-byte texts, local and
UTC start time), the frames, and an optional trailer of one little-endian
64-bit time stamp per frame (100-ns ticks from 0001-01-01).

The byte-order flag is written as capture programs write it: 0 means the low
byte of a 16-bit sample comes first, 1 the high byte. (FFmpeg's SER demuxer
reads the flag the other way round, so it shows the 16-bit files byte-swapped.)

The pixel values follow the formulas below; the tests compute the same values.
"""
import struct
import sys
from datetime import datetime

W, H = 16, 8
TICKS_PER_SECOND = 10_000_000


def ticks(dt):
    d = dt - datetime(1, 1, 1)
    return (d.days * 86400 + d.seconds) * TICKS_PER_SECOND + d.microseconds * 10


START_UTC = ticks(datetime(2024, 3, 5, 21, 30, 0))
START_LOCAL = START_UTC + 3600 * TICKS_PER_SECOND  # one hour east of Greenwich
STEP = TICKS_PER_SECOND // 50  # 0.02 s


def text40(s):
    b = s.encode("ascii")
    return b + b"\0" * (40 - len(b))


def header(color_id, byte_order_flag, depth, frames, start_local=0, start_utc=0):
    return (b"LUCAM-RECORDER" + struct.pack("<7i", 4711, color_id, byte_order_flag, W, H, depth, frames)
            + text40("Observer A") + text40("Camera B") + text40("Scope C")
            + struct.pack("<qq", start_local, start_utc))


def mono8(f, x, y):
    return (f * 40 + x * 7 + y * 19) % 256


def mono12(f, x, y):
    if (x, y) == (0, 0):
        return 4095  # the largest value of frame 0 sets the 12-bit scale
    if f == 2 and (x, y) == (5, 3):
        return 0x1FFF  # brighter than frame 0 can hold after the shift
    return (f * 300 + x * 97 + y * 401) % 4096


# Flat colours per frame (red, green, blue) for the colour-filter files.
FLAT8 = [(200, 120, 40), (30, 180, 220), (90, 90, 250)]


def bayer_sample(pattern, colour, x, y):
    c = pattern[(y % 2) * 2 + (x % 2)]
    return colour["RGB".index(c)]


def rgb8(f, x, y):
    return ((f * 50 + x * 11) % 256, (y * 29 + f) % 256, (255 - x * 13 - f) % 256)


def rgb16(f, x, y):
    return ((f * 5000 + x * 1100) % 65536, (y * 2900 + f * 7) % 65536, (65535 - x * 1300 - f) % 65536)


def sample16(v, byte_order_flag):
    return struct.pack(">H" if byte_order_flag == 1 else "<H", v)


def frames_bytes(n, fn):
    return b"".join(fn(f) for f in range(n))


def trailer(stamps):
    return b"".join(struct.pack("<q", t) for t in stamps)


def write(path, data):
    with open(path, "wb") as fh:
        fh.write(data)


def main(out):
    # 8-bit mono, stamps in local time (equal to the local start), trailer.
    n = 5
    data = header(0, 0, 8, n, START_LOCAL, START_UTC)
    data += frames_bytes(n, lambda f: bytes(mono8(f, x, y) for y in range(H) for x in range(W)))
    data += trailer([START_LOCAL + i * STEP for i in range(n)])
    write(f"{out}/mono8_local_stamps.ser", data)

    # 12 bits in 16-bit samples, low byte first, UTC stamps.
    n = 4
    body = lambda flag: frames_bytes(
        n, lambda f: b"".join(sample16(mono12(f, x, y), flag) for y in range(H) for x in range(W)))
    data = header(0, 0, 12, n, START_UTC, START_UTC) + body(0)
    data += trailer([START_UTC + i * STEP for i in range(n)])
    write(f"{out}/mono12_low_first.ser", data)

    # The same samples high byte first, no time stamps and so no trailer.
    write(f"{out}/mono12_high_first.ser", header(0, 1, 16, n) + body(1))

    # 8-bit raw colour filter RGGB, flat colours.
    n = 3
    data = header(8, 0, 8, n) + frames_bytes(
        n, lambda f: bytes(bayer_sample("RGGB", FLAT8[f], x, y) for y in range(H) for x in range(W)))
    write(f"{out}/bayer_rggb8.ser", data)

    # 12-bit raw colour filter BGGR, high byte first.
    data = header(11, 1, 12, n) + frames_bytes(
        n, lambda f: b"".join(sample16(bayer_sample("BGGR", FLAT8[f], x, y) * 16, 1)
                              for y in range(H) for x in range(W)))
    write(f"{out}/bayer_bggr12_high_first.ser", data)

    # Three samples per pixel: RGB 8-bit, and BGR 16-bit low byte first.
    data = header(100, 0, 8, n) + frames_bytes(
        n, lambda f: b"".join(bytes(rgb8(f, x, y)) for y in range(H) for x in range(W)))
    write(f"{out}/rgb8.ser", data)
    data = header(101, 0, 16, n) + frames_bytes(
        n, lambda f: b"".join(sample16(rgb16(f, x, y)[2], 0) + sample16(rgb16(f, x, y)[1], 0)
                              + sample16(rgb16(f, x, y)[0], 0) for y in range(H) for x in range(W)))
    write(f"{out}/bgr16_low_first.ser", data)

    # A capture cut short: the header promises 6 frames with stamps, the file
    # holds 3 frames and half of the fourth.
    data = header(0, 0, 8, 6, START_UTC, START_UTC)
    data += frames_bytes(4, lambda f: bytes(mono8(f, x, y) for y in range(H) for x in range(W)))
    write(f"{out}/mono8_truncated.ser", data[: len(data) - W * H // 2])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
