# Finds a tone in the program's recording of its mixed sound (-pcm-out: signed 8-bit, two channels, 48 kHz).
# Usage: tone.py RECORDING FROM HZ   exits 0 when, in the 5 s after byte FROM, the first channel holds HZ (within
#                                     15%) for at least 100 ms; prints the tones it heard, each with its length,
#                                     either way.
import sys

RATE = 48000
WINDOW = RATE // 50  # 20 ms
LOOKED_AT = 5 * RATE * 2  # bytes


def main():
    path, start, want = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    with open(path, "rb") as f:
        f.seek(start - start % 2)
        data = f.read(LOOKED_AT)
    left = [b - 256 if b > 127 else b for b in data[0::2]]
    heard = []  # [frequency, windows] runs of windows of about one frequency
    for w in range(0, len(left) - WINDOW + 1, WINDOW):
        part = left[w:w + WINDOW]
        if max(part) - min(part) < 20:
            freq = 0.0
        else:
            mid = (max(part) + min(part)) / 2
            ups = sum(1 for a, b in zip(part, part[1:]) if a < mid <= b)
            freq = ups * RATE / WINDOW
        if heard and abs(heard[-1][0] - freq) <= 0.15 * max(freq, 1):
            heard[-1][1] += 1
        else:
            heard.append([freq, 1])
    tones = [(f, n * 20) for f, n in heard if f > 0]
    print("heard: " + (", ".join(f"{f:.0f} Hz for {ms} ms" for f, ms in tones) or "nothing"))
    sys.exit(0 if any(abs(f - want) <= 0.15 * want and ms >= 100 for f, ms in tones) else 1)


main()
