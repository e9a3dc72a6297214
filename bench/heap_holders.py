#!/usr/bin/env python3
# Says what holds the heap at its peak while a command runs: massif's peak snapshot, each
# allocation charged to the first of our own functions on its call stack, in bytes per point.
#
#   heap_holders.py POINTS OUT_FILE COMMAND [ARG ...]
import re
import subprocess
import sys
from collections import Counter

SHOWN = 8  # the largest holders printed; the rest are summed in one line

# A node of massif's tree: "n2: 1234 0x4A5B3C: function(args) (file.cpp:12)", "... (in /lib/x.so)",
# "... 0x6: ???", or a node without a frame (the root, the allocations below massif's threshold).
NODE = re.compile(r"^( *)n(\d+): (\d+) (?:0x[0-9A-F]+: (.*?)(?: \(([^()]*)\))?|.*)$")
# Our sources end so; the standard library's headers end in .h, .tcc or nothing.
OUR_SOURCE = re.compile(r"\.[ch]pp:\d+$")


def peak_tree(massif_file):
    """The nodes of the peak snapshot's heap tree: (children, bytes, function or None, where)."""
    lines = open(massif_file).read().splitlines()
    start = lines.index("heap_tree=peak") + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("#")), len(lines))
    return [(int(m.group(2)), int(m.group(3)), m.group(4), m.group(5) or "")
            for m in map(NODE.match, lines[start:end])]


def holders(nodes):
    """Bytes at the peak by holder: the first frame of our sources on each allocation's stack
    (by its function and line), else the library or function that allocated them."""
    found = Counter()

    def name(function, where):
        if where.startswith("in "):
            return where[3:].rsplit("/", 1)[-1]
        return f"{function.replace('(anonymous namespace)::', '').split('(')[0]} ({where})"

    def walk(i, fallback):  # charges node i's bytes; the index after its subtree
        children, size, function, where = nodes[i]
        if function is None and i > 0:
            found["(allocations below massif's threshold)"] += size
            return i + 1
        if OUR_SOURCE.search(where):
            found[name(function, where)] += size
            fallback = None
        elif children == 0:
            found[fallback] += size
        j = i + 1
        for _ in range(children):
            j = walk(j, fallback) if fallback else skip(j)
        return j

    def skip(i):  # the index after node i's subtree
        j = i + 1
        for _ in range(nodes[i][0]):
            j = skip(j)
        return j

    j = 1
    for _ in range(nodes[0][0]):
        j = walk(j, name(nodes[j][2], nodes[j][3]) if nodes[j][2] else "?")
    return nodes[0][1], found


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: heap_holders.py POINTS OUT_FILE COMMAND [ARG ...]")
    points, out, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    subprocess.run(["valgrind", "--tool=massif", "--threshold=0.1", f"--massif-out-file={out}", *command],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    total, found = holders(peak_tree(out))
    print(f"   heap at its peak, {points} points: {total / 1e6:.1f} MB, {total / points:.0f} B a point; held by")
    biggest = found.most_common(SHOWN)
    rest = total - sum(size for _, size in biggest)
    for name, size in biggest + [("the rest", rest)]:
        print(f"   {size / points:8.1f} B a point  {100 * size / total:4.1f} %  {name}")


main()
