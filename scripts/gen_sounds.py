#!/usr/bin/env python3
"""Writes the program's two short signal sounds into resources/_sounds/.

chimes.wav: three falling bell tones, played when a long operation ends well.
chord.wav:  a short low chord, played when it failed.
Both are 22,050 Hz, 16-bit mono PCM, made here from sine partials with an
exponential decay, so the program ships no sound it did not make itself.
Run: python3 scripts/gen_sounds.py [output folder]
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def tone(freqs, start, length, decay, total, samples):
    """Adds decaying sine partials (frequency, amplitude) from start seconds on."""
    first = int(start * RATE)
    for i in range(int(length * RATE)):
        n = first + i
        if n >= total:
            break
        t = i / RATE
        envelope = math.exp(-t / decay) * min(1.0, t / 0.005)  # 5 ms attack: no click
        samples[n] += envelope * sum(a * math.sin(2 * math.pi * f * t) for f, a in freqs)


def write(path, seconds, parts):
    total = int(seconds * RATE)
    samples = [0.0] * total
    for freqs, start, length, decay in parts:
        tone(freqs, start, length, decay, total, samples)
    peak = max(1e-9, max(abs(s) for s in samples))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(28000 * s / peak)) for s in samples))


def bell(f):
    return [(f, 1.0), (2 * f, 0.35), (3.01 * f, 0.12)]


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "resources" / "_sounds"
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    # E6, C6, G5: a falling major triad.
    write(out / "chimes.wav", 0.9, [(bell(1318.5), 0.0, 0.5, 0.15), (bell(1046.5), 0.15, 0.5, 0.15),
                                   (bell(784.0), 0.3, 0.6, 0.2)])
    # A3, C4, D#4 together: a dull diminished chord.
    write(out / "chord.wav", 0.6, [([(220.0, 1.0), (261.6, 0.8), (311.1, 0.7), (440.0, 0.2)], 0.0, 0.6, 0.18)])


if __name__ == "__main__":
    main()
