# SPDX-License-Identifier: MIT
"""Times tools in turn on one case of bench/run, and appends what it found.

Takes, as arguments: the path of burger-draw; the name and the path of
the earlier build timed beside it (both empty where there is none); the
work folder, whose file input holds the case's two counts; the seconds
after which a run is stopped; the files of rows and of ratios to append
to; then the picks and the total of the case, the rounds, the slot's
seconds, the warm-ups (0 or 1), and the names of the tools to run.

Runs the named tools in the given rounds, the order turned by one each
round. In a round each tool runs again and again until it has run for
the slot's seconds, at least once, and its time is the mean of those
runs: a tool that takes a fifth of a second and one that takes seconds
are then timed over as long a stretch of the machine's speed, which
swings within a second here. Where warm-ups is 1, a run of each comes
first and is not counted.

Gives, appended to the rows file, a line a tool: the picks, the total,
the tool's name, its median time over the rounds in seconds, its largest
peak memory in KiB and its runs, or that it was stopped; and appended to
the ratios file, each build of burger-draw's median ratio to each other
tool over the rounds. Exits with a message if a tool fails.
"""
import os, signal, statistics, subprocess, sys, time
(tool, earlier, earlier_tool, work, limit, rows_path, ratios_path,
 picks, total, rounds, slot, warmups, *names) = sys.argv[1:]
sample = ("import random,sys; sys.stdout.write(''.join(f'{x}\\n' for x in "
          f"sorted(random.sample(range(1, {total} + 1), {picks}))))")
shuf = ["shuf", "-i", f"1-{total}", "-n", picks]
input_path = f"{work}/input"
stages_of = {"burger-draw": [[tool]], "shuf": [shuf], "shuf | sort -n": [shuf, ["sort", "-n"]],
             "python": [["python3", "-c", sample]], "true": [["/bin/true"]],
             earlier: [[earlier_tool]]}

def run(stages, gauged):
    """Seconds, and where gauged the largest peak KiB, of the stages piped
    together, or None where they were stopped at the limit. Exits if a stage
    fails. A child of this process starts with its memory counted in its
    peak, so a gauged stage runs under GNU time, which is small."""
    gauges = [f"{work}/peak{i}" for i in range(len(stages))] if gauged else []
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        started = time.perf_counter()
        procs, feed = [], source
        for i, argv in enumerate(stages):
            last = i == len(stages) - 1
            if gauged:
                argv = ["/usr/bin/time", "-f", "%M", "-o", gauges[i], *argv]
            procs.append(subprocess.Popen(argv, stdin=feed, stdout=sink if last else subprocess.PIPE,
                                          start_new_session=True))
            if feed is not source:
                feed.close()
            feed = procs[-1].stdout
        killed = []
        def stop(*_):
            killed.append(True)
            for p in procs:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:  # it had just finished
                    pass
        signal.signal(signal.SIGALRM, stop)
        signal.alarm(int(limit))
        failed = False
        for p in procs:
            failed = p.wait() != 0 or failed
        signal.alarm(0)
        elapsed = time.perf_counter() - started
    if killed:
        return None
    if failed:
        sys.exit(f"bench/run: {' | '.join(a[0] for a in stages)} failed on {picks} of {total}")
    return elapsed, max((int(open(g).read().split()[-1]) for g in gauges), default=None)

times = {n: [] for n in names}
runs = {n: 0 for n in names}
stopped = set()
# The peak memory is taken from the warm-up runs where there are any.
peaks = {n: [] for n in names}
for n in names * int(warmups):
    result = run(stages_of[n], gauged=True)
    if result is None:
        stopped.add(n)
    else:
        peaks[n].append(result[1])
names = [n for n in names if n not in stopped]
done = 0
while names and done < int(rounds):
    turn = done % len(names)
    for n in names[turn:] + names[:turn]:
        in_slot, count = 0.0, 0
        while n not in stopped and (count == 0 or in_slot < float(slot)):
            result = run(stages_of[n], gauged=warmups == "0")
            if result is None:
                stopped.add(n)
            else:
                in_slot, count = in_slot + result[0], count + 1
                peaks[n].append(result[1])
        if count > 0:
            times[n].append(in_slot / count)
            runs[n] += count
    names = [n for n in names if n not in stopped]
    done += 1
with open(rows_path, "a") as rows:
    for n, measured in times.items():
        if n in stopped:
            rows.write(f"{picks}\t{total}\t{n}\tskipped\tnot done within {limit} s\n")
        else:
            rows.write(f"{picks}\t{total}\t{n}\t{statistics.median(measured)}\t"
                       f"{max(p for p in peaks[n] if p is not None)}\t{runs[n]}\n")
builds = [n for n in names if n.startswith("burger-draw")]
with open(ratios_path, "a") as ratios:
    for b in builds:
        for n in names:
            if n not in builds:
                paired = [t / o for t, o in zip(times[b], times[n])]
                ratios.write(f"{picks}\t{total}\t{b}\t{n}\t{statistics.median(paired)}\n")
