#!/usr/bin/env python3
"""Writes the game's own sound effects under resources/sounds/.

step.wav: the footstep of an arrow key, a RIFF WAVE image of 1,962 bytes,
PCM, mono, 8 bits, 11,025 samples per second: a short, soft, falling knock.
click_cell.wav: a click on a free cell of the board, 3,172 bytes, PCM, mono,
8 bits, 8,000 samples per second: a short high tick.
click_piece.wav: a click on the player or a box, 5,730 bytes, PCM, mono,
8 bits, 11,025 samples per second: a hollow double knock.
solved.wav: the fanfare of a solved level, 88,998 bytes, PCM, mono, 8 bits,
22,050 samples per second: three rising notes and a held chord.
Run it again after changing a sound; the output is deterministic.
"""
import math
import pathlib
import random
import struct

RATE = 11025


def wav_image(samples, rate=RATE):
    data = bytes(samples)
    fmt = struct.pack('<HHIIHH', 1, 1, rate, rate, 1, 8)  # PCM, mono, 8-bit
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def step_samples(count):
    rng = random.Random(1962)
    out = []
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-t * 38.0)
        # a low knock that falls in pitch, with a little noise for the scuff
        tone = math.sin(2 * math.pi * (260.0 - 500.0 * t) * t)
        noise = rng.uniform(-1.0, 1.0) * math.exp(-t * 90.0)
        v = 0.55 * envelope * tone + 0.25 * noise
        out.append(max(0, min(255, int(round(128 + 127 * v)))))
    return out


def solved_samples(count, rate=22050):
    notes = [(0.00, 523.25), (0.18, 659.25), (0.36, 783.99)]  # C5 E5 G5, then all three
    out = []
    for i in range(count):
        t = i / rate
        v = 0.0
        for start, freq in notes:
            if t >= start:
                age = t - start
                env = math.exp(-age * (6.0 if start < 0.36 else 2.2))
                v += env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))
        fade = min(1.0, (count - i) / (rate * 0.2))
        v = 0.28 * v * fade
        out.append(max(0, min(255, int(round(128 + 127 * v)))))
    return out


def click_cell_samples(count, rate=8000):
    out = []
    for i in range(count):
        t = i / rate
        v = 0.6 * math.exp(-t * 55.0) * math.sin(2 * math.pi * 1900.0 * t)
        out.append(max(0, min(255, int(round(128 + 127 * v)))))
    return out


def click_piece_samples(count):
    out = []
    for i in range(count):
        t = i / RATE
        v = 0.0
        for start in (0.0, 0.09):
            if t >= start:
                age = t - start
                v += 0.5 * math.exp(-age * 45.0) * math.sin(2 * math.pi * (520.0 - 900.0 * age) * age)
        out.append(max(0, min(255, int(round(128 + 127 * v)))))
    return out


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / 'resources' / 'sounds'
    folder.mkdir(parents=True, exist_ok=True)
    image = wav_image(step_samples(1962 - 44))
    assert len(image) == 1962
    (folder / 'step.wav').write_bytes(image)
    cell = wav_image(click_cell_samples(3172 - 44), 8000)
    assert len(cell) == 3172
    (folder / 'click_cell.wav').write_bytes(cell)
    piece = wav_image(click_piece_samples(5730 - 44))
    assert len(piece) == 5730
    (folder / 'click_piece.wav').write_bytes(piece)
    solved = wav_image(solved_samples(88998 - 44), 22050)
    assert len(solved) == 88998
    (folder / 'solved.wav').write_bytes(solved)


if __name__ == '__main__':
    main()
