#!/usr/bin/env python3
"""Sums a build's step times from Ninja's log: by kind (compile, link, archive) and by top folder, and
lists the slowest steps. Times are wall times of each step, so read them from a build that ran alone.
Usage: scripts/build_times.py [build-dir] [--top N]"""
import argparse
import collections
import pathlib


def kind_of(output: str) -> str:
    if output.endswith(".o"):
        return "compile"
    if output.endswith(".a"):
        return "archive"
    if "autogen" in output or output.endswith(".moc"):
        return "moc"
    return "link and other"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=15)
    args = parser.parse_args()
    lines = (pathlib.Path(args.build) / ".ninja_log").read_text().splitlines()[1:]
    steps = {}
    for line in lines:
        start, end, _, output, _ = line.split("\t")
        steps[output] = int(end) - int(start)  # the last run of each output counts
    by_kind = collections.Counter()
    by_folder = collections.Counter()
    count = collections.Counter()
    for output, ms in steps.items():
        kind = kind_of(output)
        by_kind[kind] += ms
        count[kind] += 1
        by_folder[output.split("/")[0]] += ms
    total = sum(by_kind.values())
    print(f"{len(steps)} steps, {total / 60000:.1f} minutes of step time")
    for kind, ms in by_kind.most_common():
        print(f"  {kind:15} {count[kind]:5} steps {ms / 60000:7.1f} min")
    print("by top folder:")
    for folder, ms in by_folder.most_common():
        print(f"  {folder:15} {ms / 60000:7.1f} min")
    print(f"slowest {args.top}:")
    for output, ms in sorted(steps.items(), key=lambda item: -item[1])[: args.top]:
        print(f"  {ms / 1000:7.1f} s  {output}")


if __name__ == "__main__":
    main()
