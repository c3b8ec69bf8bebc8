#!/usr/bin/env python3
"""Writes the game's eight background tunes under resources/music/.

music1.mid .. music8.mid: Standard MIDI Files, format 0, one track, 480 ticks
a quarter note. Each tune is a short melody over a bass line in a major or
minor pentatonic key, its own tempo and General MIDI instruments, played
twice; the music option plays them one after another. Made from fixed
phrases (no randomness), so the output is the same on every run; run the
script again after changing a tune.
"""
import pathlib
import struct

TICKS = 480  # a quarter note


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(events):
    """events: (tick, bytes) pairs; sorted here, written with delta times."""
    track = bytearray()
    last = 0
    for tick, data in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        track += var_len(tick - last) + data
        last = tick
    track += var_len(0) + b'\xff\x2f\x00'  # end of track
    header = b'MThd' + struct.pack('>IHHH', 6, 0, 1, TICKS)
    return header + b'MTrk' + struct.pack('>I', len(track)) + bytes(track)


MAJOR = [0, 2, 4, 7, 9]
MINOR = [0, 3, 5, 7, 10]


def pitch(root, scale, degree):
    octave, step = divmod(degree, len(scale))
    return root + 12 * octave + scale[step]


# name: (tempo bpm, root note, scale, melody instrument, bass instrument,
#        melody as (scale degree or None for a rest, length in eighths),
#        bass as scale degrees, one a half note)
TUNES = [
    (112, 60, MAJOR, 0, 32, [(0, 2), (2, 1), (3, 1), (4, 2), (3, 2), (2, 1), (1, 1), (0, 2), (None, 2),
                             (5, 2), (4, 1), (3, 1), (2, 2), (1, 2), (0, 4)], [0, -3, -2, 0, 0, -3, -1, 0]),
    (96, 57, MINOR, 73, 33, [(0, 3), (1, 1), (2, 2), (4, 2), (3, 4), (2, 2), (1, 2), (0, 3), (-1, 1),
                             (0, 4), (None, 4)], [0, 0, -2, -2, -3, -3, 0, 0]),
    (132, 62, MAJOR, 11, 32, [(0, 1), (1, 1), (2, 1), (3, 1), (4, 2), (2, 2), (3, 1), (2, 1), (1, 2),
                              (0, 2), (None, 2), (4, 1), (5, 1), (4, 2), (2, 2), (0, 4)], [0, -2, 0, -3, 0, -2, -1, 0]),
    (88, 55, MAJOR, 24, 42, [(2, 2), (1, 2), (0, 4), (1, 2), (2, 2), (4, 4), (3, 2), (2, 2), (1, 2),
                             (2, 2), (0, 8)], [0, 0, -3, -3, -2, -2, 0, 0]),
    (120, 64, MINOR, 71, 32, [(0, 2), (0, 1), (2, 1), (3, 2), (2, 2), (4, 2), (3, 1), (2, 1), (1, 4),
                              (2, 2), (1, 1), (0, 1), (-1, 2), (0, 6)], [0, -2, -3, -1, 0, -2, -1, 0]),
    (104, 65, MAJOR, 9, 33, [(4, 2), (3, 2), (2, 2), (3, 2), (4, 2), (4, 2), (4, 4), (3, 2), (3, 2),
                             (3, 4), (4, 2), (6, 2), (6, 4)], [0, -3, 0, -3, -2, -2, 0, 0]),
    (76, 59, MINOR, 48, 42, [(0, 4), (2, 4), (1, 2), (0, 2), (-1, 4), (0, 4), (3, 4), (2, 8)],
     [0, 0, -2, -2, 0, -3, -1, 0]),
    (140, 67, MAJOR, 12, 32, [(0, 1), (2, 1), (4, 1), (2, 1), (5, 2), (4, 2), (3, 1), (4, 1), (3, 1),
                              (2, 1), (1, 2), (0, 2), (2, 1), (1, 1), (0, 1), (-1, 1), (0, 4)],
     [0, -1, -2, -3, 0, -1, -3, 0]),
]


def tune_events(tempo, root, scale, melody_instrument, bass_instrument, melody, bass):
    eighth = TICKS // 2
    events = [
        (0, b'\xff\x51\x03' + (60_000_000 // tempo).to_bytes(3, 'big')),  # tempo
        (0, bytes([0xC0, melody_instrument])),
        (0, bytes([0xC1, bass_instrument])),
    ]
    phrase = sum(length for _, length in melody) * eighth
    bar_count = max(len(bass), phrase // (2 * TICKS))
    length = max(phrase, bar_count * 2 * TICKS)
    for repeat in range(2):
        start = repeat * length
        t = start
        for degree, eighths in melody:
            if degree is not None:
                note = pitch(root, scale, degree)
                events.append((t, bytes([0x90, note, 92])))
                events.append((t + eighths * eighth - 20, bytes([0x80, note, 0])))
            t += eighths * eighth
        for i, degree in enumerate(bass):
            note = pitch(root - 24, scale, degree)
            at = start + i * 2 * TICKS
            if at >= start + length:
                break
            events.append((at, bytes([0x91, note, 70])))
            events.append((at + 2 * TICKS - 30, bytes([0x81, note, 0])))
    return events


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / 'resources' / 'music'
    out.mkdir(parents=True, exist_ok=True)
    for i, tune in enumerate(TUNES, start=1):
        (out / f'music{i}.mid').write_bytes(midi_file(tune_events(*tune)))


if __name__ == '__main__':
    main()
