#!/usr/bin/env python3
"""Prints the benchmark figures of one bench/run as ratios against the
baselines measured in the same run, with the target each is held to.

Usage: bench/summarise.py RESULTS_DIR
RESULTS_DIR holds NAME.json (Google Benchmark JSON, with repetitions; the
median is used) per benchmark program and startup.json from startup.sh.
Times are CPU times, so other load on the machine disturbs them less."""
import json
import os
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(directory, program):
    """run name -> median CPU time in ns, or None without that program."""
    path = os.path.join(directory, program + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        data = json.load(f)
    times = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        # With repetitions only the median aggregate counts; a single run
        # has no aggregate.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "iteration" and name in times:
            continue
        times[name] = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
    return times


def duration(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f µs" % (ns / 1e3)
    return "%.0f ns" % ns


rows = []  # (figure, ours, baseline, ratio, target, met)


def ratio_row(figure, ours, base, limit, target):
    if ours is None or base is None:
        rows.append((figure, "-", "-", "not measured", target, "?"))
        return
    r = ours / base
    met = "-" if limit is None else ("yes" if r <= limit else "NO")
    rows.append((figure, duration(ours), duration(base), "%.3f" % r, target, met))


def main():
    directory = sys.argv[1]

    calc = load(directory, "calc_vs_ngspice_bench")
    if calc is None:
        rows.append(("calculate vs ngspice", "-", "-", "not built (no libngspice)", "", "?"))
    else:
        networks = [n.split("/", 1)[1] for n in calc if n.startswith("calculate/")]
        for net in networks:
            ours = calc.get("calculate/" + net)
            ratio_row("calculate %s / ngspice op" % net, ours, calc.get("ngspice_op/" + net), 0.1, "<= 0.1 (10x faster)")
            ratio_row("calculate %s / ngspice load+op" % net, ours, calc.get("ngspice_load_op/" + net), 0.1,
                      "<= 0.1 (10x faster)")
        for net in networks:
            ratio_row("calculate %s / limit (dense LU of the nodal equations)" % net, calc.get("calculate/" + net),
                      calc.get("limit/" + net), 3, "<= 3 (aimed for)")
        for net in networks:
            ratio_row("calculate %s, exact path forced / calculate" % net, calc.get("calculate_exact/" + net),
                      calc.get("calculate/" + net), None, "(information)")

    analysis = load(directory, "analysis_bench")
    if analysis is not None:
        for net in ("ladder30", "grid30", "costliest30"):
            ratio_row("calculate %s pruned / exhaustive loop search" % net,
                      analysis.get("%s/pruned:1" % net), analysis.get("%s/pruned:0" % net), None, "(information)")

    for program, scale in (("gui_pointer_bench", ""), ("gui_pointer_bench_scale2", ", at 200 %")):
        pointer = load(directory, program)
        if pointer is None:
            continue
        ratio_row("pointer move while dragging, painted / full redrawNetwork, painted" + scale,
                  pointer.get("BM_MoveDragging/1"), pointer.get("BM_RedrawNetwork/1"), 1 / 20, "<= 0.05 (1/20)")
        ratio_row("pointer move while dragging / full redrawNetwork (handlers only)" + scale,
                  pointer.get("BM_MoveDragging/0"), pointer.get("BM_RedrawNetwork/0"), 1 / 20, "<= 0.05 (1/20)")
    recovery = load(directory, "gui_recovery_bench")
    if recovery is not None:
        ratio_row("pointer release, recovery file kept / not kept (write in the background)",
                  recovery.get("BM_Release/recovery:1/process_time"),
                  recovery.get("BM_Release/recovery:0/process_time"), None, "(information)")
        ratio_row("pointer release, recovery file kept / full redrawNetwork",
                  recovery.get("BM_Release/recovery:1/process_time"),
                  recovery.get("BM_RedrawNetwork/process_time"), 1.5, "<= 1.5 (release)")
        ratio_row("pointer release with the recovery file written and flushed / full redrawNetwork",
                  recovery.get("BM_ReleaseOnDisk/process_time/real_time"),
                  recovery.get("BM_RedrawNetwork/process_time"), 1.5, "<= 1.5 (release)")
    draw = load(directory, "gui_draw_bench")
    if draw is not None:
        ratio_row("drag update of the layers / full redrawNetwork (30 symbols)",
                  draw.get("BM_PointerMoveUpdate"), draw.get("BM_RedrawNetwork"), 1 / 20, "<= 0.05 (1/20)")

    live = load(directory, "gui_live_bench")
    if live is not None:
        for arg, how in (("1", ", painted"), ("0", " (handlers only)")):
            ratio_row("release adding the 30th element, live results ticked / full redrawNetwork unticked" + how,
                      live.get("BM_ReleaseTicked/" + arg), live.get("BM_RedrawUnticked/" + arg), 1.5, "<= 1.5")
            ratio_row("pointer move while dragging (gui_pointer_bench's drag), live results ticked"
                      " / full redrawNetwork unticked" + how,
                      live.get("BM_MoveDraggingTicked/" + arg), live.get("BM_RedrawUnticked/" + arg), 1 / 20,
                      "<= 0.05 (1/20)")
            ratio_row("pointer move dragging the longest diagonal, live results ticked / full redrawNetwork unticked"
                      + how, live.get("BM_MoveDiagonalTicked/" + arg), live.get("BM_RedrawUnticked/" + arg), None,
                      "(information)")
            ratio_row("pointer move dragging the longest diagonal, live results ticked / the same move unticked"
                      + how, live.get("BM_MoveDiagonalTicked/" + arg), live.get("BM_MoveDiagonalUnticked/" + arg),
                      None, "(information)")

    io = load(directory, "io_bench")
    if io is not None:
        base = io.get("BM_ClearNetwork")
        ratio_row("encode full network record / clearNetwork", io.get("BM_Encode"), base, None, "(no target)")
        ratio_row("decode full network record (with checks) / clearNetwork", io.get("BM_Decode"), base, None,
                  "(no target)")
        ratio_row("encode to the 1000 file bytes / clearNetwork", io.get("BM_EncodeToBytes"), base, None,
                  "(no target)")
        ratio_row("decode from the 1000 file bytes / clearNetwork", io.get("BM_DecodeFromBytes"), base, None,
                  "(no target)")

    batch_path = os.path.join(directory, "batch.json")
    if os.path.exists(batch_path):
        with open(batch_path) as f:
            b = json.load(f)
        ratio_row("%d networks: one --solve --format json call / ngspice -b per network" % b["files"],
                  b["batch_ns"], b["ngspice_each_ns"], 1 / 50, "<= 0.02 (50x faster)")
        ratio_row("one network: --solve --format json / one ngspice -b", b["single_ns"], b["ngspice_single_ns"],
                  None, "(information)")
        ratio_row("--solve before its first file is read / the whole one-file call", b["before_first_file_ns"],
                  b["single_ns"], None, "(information)")
        ratio_row("--solve before its first file is read / /bin/true", b["before_first_file_ns"], b["true_ns"],
                  None, "(information)")
    else:
        rows.append(("batch --solve against ngspice -b", "-", "-", "not measured (no ngspice)", "", "?"))

    startup_path = os.path.join(directory, "startup.json")
    if os.path.exists(startup_path):
        with open(startup_path) as f:
            s = json.load(f)
        # Against the empty window the fonts that every real program loads
        # count too; the window with a line of text is the fair comparison.
        r = s["voltaro_seconds"] / s["baseline_seconds"]
        rows.append(("start-up to the mapped main window / empty window (median of %d)" % s["runs"],
                     "%.3f s" % s["voltaro_seconds"], "%.3f s" % s["baseline_seconds"], "%.2f" % r,
                     "(no target)", "-"))
        if "text_baseline_seconds" in s:
            r = s["voltaro_seconds"] / s["text_baseline_seconds"]
            rows.append(("start-up to the mapped main window / window with a line of text (median of %d)" % s["runs"],
                         "%.3f s" % s["voltaro_seconds"], "%.3f s" % s["text_baseline_seconds"], "%.2f" % r,
                         "<= 1.3", "yes" if r <= 1.3 else "NO"))
        extra = (s["voltaro_kib"] - s["baseline_kib"]) / 1024
        rows.append(("peak memory (median), difference %+.1f MiB" % extra, "%.1f MiB" % (s["voltaro_kib"] / 1024),
                     "%.1f MiB" % (s["baseline_kib"] / 1024), "%.2f" % (s["voltaro_kib"] / s["baseline_kib"]),
                     "<= +8 MiB", "yes" if extra <= 8 else "NO"))
    else:
        rows.append(("start-up and peak memory", "-", "-", "not measured", "", "?"))

    header = ("figure", "ours", "baseline", "ratio", "target", "met")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] + ["---:"] * 3 + ["---", "---"]) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
