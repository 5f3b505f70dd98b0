#!/usr/bin/env python3
"""Groups the allocations of the whole-level allocation test by call site.

    TUMBLEROO_ALLOCATION_SITES=/tmp/sites.txt build/release/tests/app_tests --gtest_filter='LevelAllocation*'
    tools/allocation_sites.py /tmp/sites.txt [--frames 41,1157] [--depth 2] [--top 30]

Each group is the innermost `depth` stack frames inside src/ (inlined ones included), with
their counts, per frame (or over all frames without --frames).
"""
import argparse
import collections
import subprocess


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sites")
    parser.add_argument("--frames", default="")
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("--top", type=int, default=30)
    args = parser.parse_args()

    stacks = []
    for line in open(args.sites):
        parts = line.split()
        stacks.append((parts[-1][1:], list(zip(parts[:-1:2], parts[1:-1:2]))))

    addresses = collections.defaultdict(set)
    for _, stack in stacks:
        for module, offset in stack:
            addresses[module].add(offset)
    names = {}
    for module, offsets in addresses.items():
        offsets = sorted(offsets)
        # -a heads each address's block; -i adds the frames inlined there, innermost first.
        result = subprocess.run(["addr2line", "-a", "-C", "-f", "-i", "-p", "-e", module] + offsets,
                                capture_output=True, text=True).stdout.splitlines()
        current = None
        for text in result:
            head, sep, rest = text.partition(": ")
            if sep and head.startswith("0x") and " " not in head:
                current = (module, int(head, 16))
                text = rest
            if current:
                names.setdefault(current, []).append(text.replace("(inlined by)", "").strip())

    def site(stack):
        found = []
        for frame in stack:
            for text in names.get((frame[0], int(frame[1], 16)), []):
                if "/src/" not in text:
                    continue
                function = text.split(" at ")[0].split("(")[0][-60:]
                found.append(function + " @" + text.split("/src/")[-1])
                if len(found) >= args.depth:
                    return " <- ".join(found)
        return " <- ".join(found) or "(outside src/)"

    groups = args.frames.split(",") if args.frames else [None]
    for frame in groups:
        counts = collections.Counter(site(s) for f, s in stacks if frame is None or f == frame)
        print(f"## {'all frames' if frame is None else 'frame ' + frame}: {sum(counts.values())}")
        for text, count in counts.most_common(args.top):
            print(f"  {count:6d}  {text}")


if __name__ == "__main__":
    main()
