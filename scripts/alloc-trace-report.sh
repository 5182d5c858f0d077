#!/usr/bin/env bash
# alloc-trace-report.sh BINARY TRACE [FRAMES]: groups the call stacks of a benchmark's
# allocation trace (PELVANO_ALLOC_TRACE, bench/AllocationCounter.h) by their innermost
# FRAMES (default 8) frames of our own code, most frequent first, named through addr2line
# with inlined calls expanded. Each group also names the standard-library call that
# allocated (the container or string at the site). Best on a build with debug information (-g).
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
    if binary in line.split("(")[0]:
        m = re.search(r"\(\+(0x[0-9a-f]+)\)", line)
        if m: cur.append(m.group(1))
if cur: stacks.append(cur)
addrs = sorted({a for s in stacks for a in s})
# With -a each address's block starts with the address itself, then (function, file:line)
# pairs from the innermost inlined call outwards.
chains = {}
if addrs:
    out = subprocess.run(["addr2line", "-a", "-f", "-C", "-i", "-e", binary] + addrs,
                         capture_output=True, text=True).stdout.splitlines()
    i, current = 0, None
    while i < len(out):
        if re.fullmatch(r"0x[0-9a-f]+", out[i]):
            current = "0x" + out[i][2:].lstrip("0") if out[i] != "0x0" else out[i]
            chains[current] = []
            i += 1
            continue
        fn = out[i]
        loc = out[i + 1].split("/")[-1] if i + 1 < len(out) else "?"
        chains[current].append(f"{fn}  {loc}")
        i += 2
def chain(a):
    return chains.get("0x" + a[2:].lstrip("0"), [a])
skip = re.compile(r"^(operator new|std::|__gnu_cxx::|void std::|bench::|__invoke|_M_|\(anonymous namespace\)::(allocate|count|trace))")
lib = re.compile(r"^(void )?std::")
groups, sites = collections.Counter(), {}
for s in stacks:
    frames = [f for a in s for f in chain(a)]
    ours = [f for f in frames if not skip.match(f)]
    key = tuple(ours[:depth])
    groups[key] += 1
    first_ours = next((k for k, f in enumerate(frames) if not skip.match(f)), len(frames))
    call = next((f for f in reversed(frames[:first_ours]) if lib.match(f)), "")
    sites.setdefault(key, collections.Counter())[call.split("  ")[0][:160]] += 1
print(f"{len(stacks)} traced allocations")
for key, n in groups.most_common():
    print(f"\n{n:6d}")
    for call, m in sites[key].most_common(2):
        if call: print(f"      by {call}" + (f" ({m})" if len(sites[key]) > 1 else ""))
    for f in key: print("        " + f)
PY
