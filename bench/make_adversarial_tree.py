#!/usr/bin/env python3
"""Builds a folder of empty files whose modification times, in the order the folder lists
them, are an order that McIlroy's adversary made against the column sort: sorting it by
"Modified" descending (quarn-find --sort modified --desc, or the first click on the title) is
the sort's worst case. With --ordinary the same files get shuffled times instead.

Usage: make_adversarial_tree.py --count N --out DIR --order-tool PATH [--plain] [--ordinary]
Times are whole seconds from 2020-01-01 UTC down; compare under TZ=UTC so that no clock change
merges two of them.
"""
import argparse
import os
import random
import subprocess
import sys

BASE = 1577836800 + 400000000  # an instant the times count down from


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--order-tool", help="quarn-adversarial-order (not needed with --ordinary)")
    parser.add_argument("--plain", action="store_true",
                        help="the order against the quicksort without its comparison budget")
    parser.add_argument("--ordinary", action="store_true", help="shuffled times instead")
    args = parser.parse_args()
    if os.path.exists(args.out):
        sys.exit(f"{args.out} exists; remove it first")
    os.makedirs(args.out)
    for i in range(args.count):
        open(os.path.join(args.out, f"f{i:08d}.dat"), "wb").close()
    # The rows stand in the order the folder lists its entries, which the walk reads the same way.
    listed = os.listdir(args.out)
    if args.ordinary:
        ranks = list(range(args.count))
        random.Random(5).shuffle(ranks)
    else:
        command = [args.order_tool, str(args.count)] + (["plain"] if args.plain else [])
        ranks = [int(line) for line in subprocess.run(
            command, check=True, capture_output=True, text=True).stdout.split()]
    # Descending order compares the texts the other way round: the highest rank, the oldest.
    for name, rank in zip(listed, ranks):
        os.utime(os.path.join(args.out, name), (BASE - rank, BASE - rank))


if __name__ == "__main__":
    main()
