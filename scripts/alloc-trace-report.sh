#!/usr/bin/env bash
# alloc-trace-report.sh BINARY TRACE [FRAMES]: groups the call stacks of a benchmark's
# allocation trace (PELVANO_ALLOC_TRACE, bench/AllocationCounter.h) by their innermost
# FRAMES (default 8) frames of our own code, most frequent first, named through addr2line.
# Best on a build with debug information (-g).
set -euo pipefail
bin=$1 trace=$2 depth=${3:-8}
python3 - "$bin" "$trace" "$depth" <<'PY'
import collections, re, subprocess, sys
binary, path, depth = sys.argv[1], sys.argv[2], int(sys.argv[3])
stacks, cur = [], []
for line in open(path, errors="replace"):
    line = line.rstrip("\n")
    if not line:
        if cur: stacks.append(cur)
        cur = []
        continue
    m = re.search(r"\(\+?(0x[0-9a-f]+)\)|\((\S+)\+(0x[0-9a-f]+)\)", line)
    if line.startswith(binary) or binary in line.split("(")[0]:
        m = re.search(r"\(\+(0x[0-9a-f]+)\)", line)
        if m: cur.append(m.group(1))
if cur: stacks.append(cur)
addrs = sorted({a for s in stacks for a in s})
names = {}
if addrs:
    out = subprocess.run(["addr2line", "-f", "-C", "-i", "-e", binary] + addrs, capture_output=True, text=True).stdout
    # without -a, two lines (function, file:line) per address; -i may add inlined frames, so ask one by one when counts differ
    lines = out.splitlines()
    if len(lines) == 2 * len(addrs):
        for i, a in enumerate(addrs): names[a] = f"{lines[2*i]}  {lines[2*i+1].split('/')[-1]}"
    else:
        for a in addrs:
            o = subprocess.run(["addr2line", "-f", "-C", "-e", binary, a], capture_output=True, text=True).stdout.splitlines()
            names[a] = f"{o[0]}  {o[1].split('/')[-1]}" if len(o) >= 2 else a
skip = re.compile(r"^(operator new|std::|__gnu_cxx::|void std::|bench::|\(anonymous namespace\)::allocate|\(anonymous namespace\)::count|\(anonymous namespace\)::trace)")
groups = collections.Counter()
for s in stacks:
    ours = [names.get(a, a) for a in s if not skip.match(names.get(a, a))]
    groups[tuple(ours[:depth])] += 1
print(f"{len(stacks)} traced allocations")
for key, n in groups.most_common():
    print(f"\n{n:6d}")
    for f in key: print("        " + f)
PY
