#!/usr/bin/env python3
"""Scores bench/hook: reads hook_probe's JSON lines and the songs' known sections.

    hook_score.py RESULTS.jsonl

Each song's JSON (beside its MP3) names its sections. A start point counts when it lies inside
a chorus. Three start points are scored: the hook finder's (a song where it finds no hook plays
after the leading silence, and counts as that); 30 % into the file; after the leading silence.
Times are per 4-minute song (each song's time scaled by 240 s over its length). The last line
is the summary.
"""

import json
import os
import statistics
import sys


def in_chorus(sections, t):
    return any(s["label"] == "chorus" and s["start"] <= t < s["end"] for s in sections)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def main():
    results = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
    songs = hits = at30 = silence = 0
    pieces = fallbacks = 0
    analysis = []
    decoding = []
    for r in results:
        facts_path = os.path.splitext(r["file"])[0] + ".json"
        with open(facts_path) as f:
            facts = json.load(f)
        name = os.path.basename(r["file"])
        if "error" in r:
            print(f"{name}: {r['error']}")
            continue
        per4 = 240.0 / r["seconds"]
        analysis.append(r["analysis_ms"] * per4)
        decoding.append(r["decoding_ms"] * per4)
        hook = r["hook"]
        if facts["kind"] == "through-composed":
            pieces += 1
            fallbacks += hook is None
            print(f"{name}: no repetition written; " + ("no hook found" if hook is None else f"hook at {hook:.1f} s"))
            continue
        sections = facts["sections"]
        start = hook if hook is not None else r["onset"]
        ok = in_chorus(sections, start)
        songs += 1
        hits += ok
        at30 += in_chorus(sections, 0.3 * r["seconds"])
        silence += in_chorus(sections, r["onset"])
        where = next((f"{s['label']} +{start - s['start']:.1f} s" for s in sections if s["start"] <= start < s["end"]),
                     "outside the sections")
        choruses = ", ".join(f"{s['start']:.0f}" for s in sections if s["label"] == "chorus")
        print(f"{name}: {'in a chorus' if ok else 'missed    '} start {start:6.1f} s ({where}); choruses at {choruses} s;"
              f" {facts['tempo']:.0f} bpm, {'chorus not the loudest, ' if facts.get('quiet_chorus') else ''}"
              f"{'last chorus higher, ' if facts.get('modulated') else ''}{facts['sound_font']}")
    if pieces:
        print(f"pieces with no repetition: no hook found in {fallbacks} of {pieces}")
    if not songs:
        sys.exit("hook: no songs scored")
    percent = lambda n: round(100.0 * n / songs)
    print(f"hook: in a chorus {hits} of {songs} ({percent(hits)} %), baseline at 30 % {percent(at30)} %, "
          f"after silence {percent(silence)} %; analysis median {statistics.median(analysis):.0f} ms "
          f"p95 {percentile(analysis, 0.95):.0f} ms per 4-minute song on one core "
          f"(decoding {statistics.median(decoding):.0f} ms)")


if __name__ == "__main__":
    main()
