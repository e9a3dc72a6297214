#!/usr/bin/env python3
# Writes damaged copies of the test exports, each made from its seed alone (which export, which
# damage), so that a copy on which two builds differ can be made again: damaged-exports.py DIR SEED...
import pathlib
import random
import sys

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent
# The exports that hold something to damage.
SOURCES = [
    path
    for path in sorted(REPOSITORY.glob("tests/fixtures/*.txt")) + sorted(REPOSITORY.glob("examples/*.txt"))
    if path.stat().st_size > 0
]

# Bytes the reader gives a meaning to, inserted more often than chance would: the markers' parts,
# line ends, a zero byte, what starts or ends a number, Latin-1 and a lone UTF-8 lead byte.
TELLING_BYTES = b"|\\IREOH \t\r\n\x00-+.eE0123456789\xe0\xc3"
MOST_DAMAGES = 4  # a copy stays close enough to its export to reach past the first lines


def telling_or_any_byte(rng):
    return rng.choice(TELLING_BYTES) if rng.random() < 0.5 else rng.randrange(256)


def flip(data, rng):
    if data:
        at = rng.randrange(len(data))
        data[at] ^= 1 << rng.randrange(8)


def insert(data, rng):
    data.insert(rng.randrange(len(data) + 1), telling_or_any_byte(rng))


def delete(data, rng):
    if data:
        at = rng.randrange(len(data))
        del data[at : at + rng.randint(1, 8)]


def duplicate_line(data, rng):
    lines = bytes(data).splitlines(keepends=True)
    if lines:
        at = rng.randrange(len(lines))
        lines.insert(at, lines[at])
        data[:] = b"".join(lines)


def cut(data, rng):
    if data:
        del data[rng.randrange(len(data)) :]


DAMAGES = (flip, insert, delete, duplicate_line, cut)


def damaged_copy(seed):
    """The name of the export the seed picks and its damaged bytes."""
    rng = random.Random(seed)
    source = rng.choice(SOURCES)
    data = bytearray(source.read_bytes())
    for _ in range(rng.randint(1, MOST_DAMAGES)):
        rng.choice(DAMAGES)(data, rng)
    return source.name, bytes(data)


def main():
    if len(sys.argv) < 3 or not all(s.isdigit() for s in sys.argv[2:]):
        sys.exit(f"usage: {sys.argv[0]} DIR SEED...")
    folder = pathlib.Path(sys.argv[1])
    for seed in sys.argv[2:]:
        name, data = damaged_copy(int(seed))
        # The file's name tells the seed and the export it was made from.
        (folder / f"{seed}-{name}").write_bytes(data)


if __name__ == "__main__":
    main()
