#!/usr/bin/env python3
"""Writes the three feedback sounds (Tink, Pop, Funk) as 16-bit mono WAV files.

Standard library only; the output is the same on every run. Usage: make-sounds.py [directory]
(default: resources/sounds next to this script's folder).
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100


def envelope(t, attack, decay):
    """A fast linear attack, then an exponential decay with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tink(t):
    # A small bell: a high partial with a quieter inharmonic overtone, gone in a tenth of a second.
    return envelope(t, 0.002, 0.03) * (0.6 * math.sin(2 * math.pi * 2093 * t) + 0.25 * math.sin(2 * math.pi * 5270 * t))


def pop(t):
    # A bubble: a sine whose pitch falls quickly from 900 to 300 Hz.
    phase = 2 * math.pi * (300 * t + (600 * 0.012) * (1 - math.exp(-t / 0.012)))
    return envelope(t, 0.001, 0.018) * 0.8 * math.sin(phase)


def funk(t):
    # A dull two-note fall with odd harmonics, for a dictation thrown away.
    pitch = 233 if t < 0.11 else 175
    tone = sum(math.sin(2 * math.pi * pitch * k * t) / k for k in (1, 3, 5))
    local = t if t < 0.11 else t - 0.11
    return envelope(local, 0.004, 0.05) * 0.45 * tone


SOUNDS = {"Tink": (tink, 0.15), "Pop": (pop, 0.09), "Funk": (funk, 0.32)}


def write(path, shape, seconds):
    frames = bytearray()
    count = int(RATE * seconds)
    for i in range(count):
        fade = min(1.0, (count - i) / (RATE * 0.005))  # no click at the end
        sample = max(-1.0, min(1.0, shape(i / RATE) * fade))
        frames += struct.pack("<h", int(round(sample * 32767)))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def main():
    directory = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "sounds"
    directory.mkdir(parents=True, exist_ok=True)
    for name, (shape, seconds) in SOUNDS.items():
        write(directory / f"{name}.wav", shape, seconds)


if __name__ == "__main__":
    main()
