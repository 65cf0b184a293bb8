#!/usr/bin/env python3
"""Synthesises the program folder's Sounds: the default sounds of the switches, relay,
solenoid, buzzer, motor and bell, and a few more for the sound list. 16-bit mono PCM WAV at
22050 Hz, each named in its LIST/INFO "INAM" entry.

    make_sounds.py OUTPUT_FOLDER
"""
import math
import os
import random
import struct
import sys

RATE = 22050


def tone(freq, seconds, volume=0.5, shape="sine", decay=0.0):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        phase = (freq * t) % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * phase)
        elif shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        else:  # saw
            v = 2 * phase - 1
        out.append(v * volume * (math.exp(-decay * t) if decay else 1.0))
    return out


def noise(seconds, volume, decay, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) * volume * math.exp(-decay * i / RATE) for i in range(int(seconds * RATE))]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def then(*parts):
    out = []
    for p in parts:
        out += p
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def fade(samples, seconds=0.01):
    """Short ramps at both ends, so that no sound starts or stops with a click of its own."""
    n = min(int(seconds * RATE), len(samples) // 2)
    for i in range(n):
        samples[i] *= i / n
        samples[-1 - i] *= i / n
    return samples


def click(seed, pitch=2000, length=0.03):
    return mix(noise(length, 0.6, 150, seed), tone(pitch, length, 0.3, decay=120))


def bell_strike(seconds):
    return mix(tone(880, seconds, 0.35, decay=3), tone(2200, seconds, 0.15, decay=6), tone(3100, seconds, 0.08, decay=9))


def siren(seconds):
    out, phase = [], 0.0
    for i in range(int(seconds * RATE)):
        f = 700 + 300 * math.sin(2 * math.pi * 0.8 * i / RATE)
        phase += f / RATE
        out.append(0.4 * math.sin(2 * math.pi * phase))
    return out


def fan(seconds):
    hum = mix(tone(100, seconds, 0.25, "saw"), tone(200, seconds, 0.1), noise(seconds, 0.08, 0, 7))
    return [v * (0.8 + 0.2 * math.sin(2 * math.pi * 25 * i / RATE)) for i, v in enumerate(hum)]


SOUNDS = [  # file, title, samples
    ("Pushbut3.wav", "Push button", lambda: then(click(1, 1800), silence(0.02), click(2, 1200, 0.02))),
    ("Click.wav", "Click", lambda: click(3, 2500, 0.025)),
    ("Switch.wav", "Switch", lambda: then(click(4, 1500, 0.04), silence(0.01), click(5, 3000, 0.02))),
    ("Buzz.wav", "Buzzer", lambda: tone(220, 0.6, 0.35, "square")),
    ("Cordswit.wav", "Relay", lambda: then(click(6, 900, 0.05), silence(0.015), click(7, 700, 0.03))),
    ("flapup.wav", "Solenoid up", lambda: mix(click(8, 600, 0.08), tone(180, 0.12, 0.3, decay=30))),
    ("flapdown.wav", "Solenoid down", lambda: mix(click(9, 400, 0.08), tone(120, 0.15, 0.35, decay=25))),
    ("Fan.wav", "Motor", lambda: fan(1.0)),
    ("Alrmring.wav", "Alarm bell", lambda: then(*[then(bell_strike(0.12)) for _ in range(8)])),
    ("Beep.wav", "Beep", lambda: tone(1000, 0.25, 0.4)),
    ("Chime.wav", "Chime", lambda: then(bell_strike(0.5)[:int(0.4 * RATE)], tone(660, 0.8, 0.35, decay=3))),
    ("Doorbell.wav", "Doorbell", lambda: then(tone(784, 0.45, 0.4, decay=4), tone(622, 0.8, 0.4, decay=3))),
    ("Siren.wav", "Siren", lambda: siren(2.0)),
    ("Horn.wav", "Horn", lambda: mix(tone(392, 0.6, 0.25, "saw"), tone(494, 0.6, 0.2, "saw"))),
    ("Tick.wav", "Tick", lambda: click(10, 4000, 0.015)),
    ("Cheer.wav", "Well done", lambda: then(tone(523, 0.15, 0.4), tone(659, 0.15, 0.4), tone(784, 0.15, 0.4),
                                            tone(1047, 0.5, 0.4, decay=3))),
]


def wav_bytes(samples, title):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    name = title.encode("ascii") + b"\0"
    if len(name) % 2:
        name += b"\0"
    info = b"INFO" + b"INAM" + struct.pack("<I", len(name)) + name
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
            + b"LIST" + struct.pack("<I", len(info)) + info)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, title, make in SOUNDS:
        with open(os.path.join(out, name), "wb") as f:
            f.write(wav_bytes(fade(make()), title))


if __name__ == "__main__":
    main()
