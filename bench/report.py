# SPDX-License-Identifier: MIT
"""Writes bench/run's report, the text of bench/RESULTS.md.

Takes, as arguments: the files of rows and of ratios that run_in_turn.py
appended to; the machine's cores; the day of the run; the rounds; the
picks from which the tools ran once each; the seconds that starting
/bin/true takes (empty where the run stopped before it); the name of the
earlier build timed beside this one (empty where there is none); the
processor; the path its large draws take in this build; "complete", or
"stopped" for a run stopped before its end; Google Benchmark's JSON of
the draw's forms (a file that may not be there, if the run stopped
first); then its JSON of the floors, a file for each shape timed.

Gives the report in Markdown on standard output: the tools' times and
memory with their ratios to shuf, the memory against its bound, the
forms' nanoseconds a pick, and the middle shapes beside their floors.
"""
import json, os, sys
(rows_path, ratios_path, cores, day, rounds, once_from, floor, earlier, processor, path,
 state, forms_path, *floors_paths) = sys.argv[1:]
floors_paths = [f for f in floors_paths if os.path.exists(f)]
rows = [line.rstrip("\n").split("\t") for line in open(rows_path)]
paired = {tuple(r[:4]): float(r[4]) for r in (line.split("\t") for line in open(ratios_path))}
builds = ["burger-draw", *([earlier] if earlier else [])]
names = [*builds, "shuf", "shuf | sort -n", "python"]
shown = [n.replace("|", "\\|") for n in names]
cases = []
for picks, total, *_ in rows:
    if (picks, total) not in cases:
        cases.append((picks, total))
table = {(r[0], r[1], r[2]): r[3:] for r in rows}

def cell(p, t, n):
    seconds, rss, *measured = table[(p, t, n)]
    if seconds == "skipped":
        return f"skipped: {rss}"
    runs_note = ""
    if int(p) >= int(once_from):
        runs_note = " (1 run)" if measured[0] == "1" else f" (median of {measured[0]} runs)"
    return f"{float(seconds) * 1000:.1f} ms, {int(rss) / 1024:.1f} MiB{runs_note}"

def ratio(p, t, n, build="burger-draw"):
    if (p, t, build, n) in paired:
        return f"{paired[(p, t, build, n)]:.3f}"
    tool, other = table[(p, t, build)][0], table[(p, t, n)][0]
    return "" if "skipped" in (tool, other) else f"{float(tool) / float(other):.3f}"

print("# Benchmark results\n")
if state == "stopped":
    print("**This run was stopped before its end:** it gives the cases it finished.\n")
from_power = len(once_from) - 1
from_picks = f"{int(once_from) // 10**from_power}*10^{from_power}"
print(f"Measured on {day}, on {processor} ({cores} cores), the draw taking its {path} path")
print("(`draw/processor.h`) in the large draws of this build, by `bench/run`.")
print(f"Below {from_picks} picks the tools run")
print(f"in turn, in {rounds} rounds: in each, a tool runs as many times as it takes to run for a")
print("second, at least once, and its time for the round is the mean of those runs. A time")
print("is the median of a tool's rounds, and a ratio the median of the rounds' ratios, as")
print("this machine's speed swings within a second. From there a time is the median of the")
print("runs the table gives, and a ratio that of the times. Memory is the peak RSS of the")
print("largest process. Every tool writes its listing to /dev/null. Starting any process")
if floor:
    print("(`/bin/true`) takes")
    print(f"{float(floor) * 1000:.2f} ms here, the floor for the smallest cases.", end=" ")
else:
    print("(`/bin/true`), the floor for the smallest cases, was not timed.", end=" ")
print("A peer is skipped")
print("where the memory a pick it took on a smaller case of the same shape, times the")
print("picks, would not fit in the machine.")
if earlier:
    print(f"`{earlier}` is the tool built from that revision, timed beside this build in")
    print("the same rounds: its ratio to shuf is from the same run as this build's.")
earlier_header = f" | {earlier} / shuf" if earlier else ""
print("\n| picks of total | " + " | ".join(shown) +
      " | burger-draw / shuf | burger-draw / (shuf \\| sort -n)" + earlier_header + " |")
print("|---" * (len(names) + 3 + bool(earlier)) + "|")
for p, t in cases:
    cells = [cell(p, t, n) for n in names]
    earlier_cell = f" | {ratio(p, t, 'shuf', earlier)}" if earlier else ""
    print(f"| {p} of {t} | " + " | ".join(cells) +
          f" | {ratio(p, t, 'shuf')} | {ratio(p, t, 'shuf | sort -n')}" + earlier_cell + " |")

print("\nMemory bound: at most 4 MiB + 16 bytes for each pick or burger left over,")
print("whichever are fewer, and never above 600 MiB.\n")
print("| picks of total | " + " | ".join(f"{b} peak RSS" for b in builds) + " | bound |")
print("|---" * (len(builds) + 2) + "|")
for p, t in cases:
    peaks = ["skipped" if table[(p, t, b)][0] == "skipped" else
             f"{int(table[(p, t, b)][1]) / 1024:.1f} MiB" for b in builds]
    fewer = min(int(p), int(t) - int(p))
    bound = min(4 + 16 * fewer / 2**20, 600)
    print(f"| {p} of {t} | " + " | ".join(peaks) + f" | {bound:.1f} MiB |")

print("\n## The forms of the draw\n")
print("Each form on the same counts, the listing left out (`build/bench/bench/draw_forms`,")
print("Google Benchmark): nanoseconds a pick. The rule in `draw/draw.cc` chooses between")
print("them from these.\n")
# The forms in the order the benchmark runs them, which is draw/forms.h's.
forms = {}
form_names = []
if not os.path.exists(forms_path):
    print("Not timed in this run, which stopped first.")
for b in json.load(open(forms_path))["benchmarks"] if os.path.exists(forms_path) else []:
    _, form, picks, total = b["name"].split("/")[:4]
    if form not in form_names:
        form_names.append(form)
    forms.setdefault((int(picks), int(total)), {})[form] = 1e9 / b["items_per_second"]
if form_names:
    print("| picks of total | " + " | ".join(form_names) + " |")
    print("|---" * (len(form_names) + 1) + "|")
for (p, t) in sorted(forms, key=lambda k: (k[1], k[0])):
    row = forms[(p, t)]
    cells = [f"{row[f]:.1f}" if f in row else "" for f in form_names]
    print(f"| {p} of {t} | " + " | ".join(cells) + " |")
print("\n## How far the middle is from its floors\n")
print("The tool's time a pick for the shapes in the middle, listing included (from the")
print("first table), beside what no draw of the shape goes below, each timed alone")
print("(`build/bench/bench/floors`, the median of five repetitions), just after the")
print("tool's runs of the shape, so that both fall in the same spell of the machine:")
print("drawing the indices, listing the shape's burgers, and a radix sort of as many")
print("32-bit keys (three passes of 11 bits), the least work that puts that many")
print("numbers in order. Beside the listing, the floor of its lines: the same bytes,")
print("each burger's digits made afresh eight at a time in AVX2's registers, and")
print("nothing else; the three together take it in place of the listing where it")
print("was timed. Nanoseconds a pick.\n")
floors = {}
for b in (b for path in floors_paths for b in json.load(open(path))["benchmarks"]):
    # A floor this processor cannot run is skipped, with no time.
    if b.get("aggregate_name") != "median" or "items_per_second" not in b:
        continue
    what, picks, total = b["run_name"].split("/")[:3]
    floors.setdefault((picks, total), {})[what] = 1e9 / b["items_per_second"]
print("| picks of total | burger-draw | burger-draw / shuf | generator | listing | lines' floor "
      "| listing / lines' floor | radix sort | the three together |")
print("|---|---|---|---|---|---|---|---|---|")
for (p, t), row in sorted(floors.items(), key=lambda f: (int(f[0][1]), int(f[0][0]))):
    seconds = table.get((p, t, "burger-draw"), ["skipped"])[0]
    tool = "" if seconds == "skipped" else f"{float(seconds) * 1e9 / int(p):.1f}"
    against = ratio(p, t, "shuf") if (p, t, "shuf") in table else ""
    # The lines' floor, where it was timed, stands for the listing in the sum.
    lines, floor, over = row.get("listing", 0), "", ""
    if "lines_floor" in row:
        lines = row["lines_floor"]
        floor = f"{lines:.1f}"
        over = f"{row.get('listing', 0) / lines:.2f}"
    together = row.get("generator", 0) + lines + row.get("radix_sort", 0)
    print(f"| {p} of {t} | {tool} | {against} | {row.get('generator', 0):.1f} | "
          f"{row.get('listing', 0):.1f} | {floor} | {over} | {row.get('radix_sort', 0):.1f} | "
          f"{together:.1f} |")
print("\n![Time against picks](time.png)\n")
print("![Peak memory against picks](memory.png)")
