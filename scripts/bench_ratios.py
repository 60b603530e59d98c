"""Turns the JSON results of scripts/bench-peers.sh into the ratio table (markdown)
and the chart (SVG): per row, the median real time of ours over the peer's."""
import glob
import json
import math
import os
import statistics
import sys


def read_runs(folder):
    rows = {}  # row -> {"label": str, "ours": [ms], "peer": [ms]}
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            row, side = b["name"].split("/")[:2]
            if row not in rows:
                rows[row] = {"label": b.get("label", row), "ours": [], "peer": []}
            rows[row][side].append(b["real_time"])
    # Rows in the order of the benchmark binary, as the script lists them.
    with open(os.path.join(folder, "rows.txt"), encoding="utf-8") as f:
        order = f.read().split()
    return [(r, rows[r]) for r in order if r in rows]


def table(rows):
    lines = ["| operation | size | ours (ms) | peer (ms) | ours / peer | peer |",
             "|---|---|---|---|---|---|"]
    for _, r in rows:
        op, size, peer = (r["label"].split("|") + ["", ""])[:3]
        ours, theirs = statistics.median(r["ours"]), statistics.median(r["peer"])
        lines.append(f"| {op} | {size} | {ours:.2f} | {theirs:.2f} | {ours / theirs:.2f} | {peer} |")
    runs = min(min(len(r["ours"]), len(r["peer"])) for _, r in rows)
    lines.append("")
    lines.append(f"Medians of {runs} interleaved runs on one pinned core; below 1.0 the library is ahead.")
    return "\n".join(lines) + "\n"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def chart(rows):
    # A logarithmic axis: ratios run from well below 1 to a few hundred.
    ratios = [statistics.median(r["ours"]) / statistics.median(r["peer"]) for _, r in rows]
    low = min(0.1, min(ratios) / 1.2)
    high = max(10.0, max(ratios) * 1.2)
    left, width, bar, gap, top = 330, 520, 16, 6, 30
    height = top + len(rows) * (bar + gap) + 40

    def x(v):
        return left + width * (math.log10(v) - math.log10(low)) / (math.log10(high) - math.log10(low))

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{left + width + 80}" height="{height}" '
           'font-family="sans-serif" font-size="12">',
           f'<rect width="100%" height="100%" fill="white"/>',
           f'<text x="{left}" y="18" font-weight="bold">ours / peer (log scale; left of 1.0 is ahead)</text>']
    for (_, r), ratio, i in zip(rows, ratios, range(len(rows))):
        y = top + i * (bar + gap)
        op, size, peer = (r["label"].split("|") + ["", ""])[:3]
        colour = "#2e8b57" if ratio < 1.0 else "#c0392b"
        x0, x1 = sorted((x(1.0), x(ratio)))
        out.append(f'<text x="{left - 6}" y="{y + bar - 4}" text-anchor="end">'
                   f'{escape(op)} vs {escape(peer)}</text>')
        out.append(f'<rect x="{x0:.1f}" y="{y}" width="{max(x1 - x0, 1):.1f}" height="{bar}" fill="{colour}"/>')
        out.append(f'<text x="{max(x(ratio), x(1.0)) + 4:.1f}" y="{y + bar - 4}">{ratio:.2f}</text>')
    axis = top + len(rows) * (bar + gap)
    decade = 10 ** math.floor(math.log10(low))
    while decade <= high:
        for m in (1, 2, 5):
            v = decade * m
            if low <= v <= high:
                out.append(f'<line x1="{x(v):.1f}" y1="{top - 4}" x2="{x(v):.1f}" y2="{axis}" '
                           'stroke="#ddd" stroke-width="1"/>')
                out.append(f'<text x="{x(v):.1f}" y="{axis + 14}" text-anchor="middle">{v:g}</text>')
        decade *= 10
    out.append(f'<line x1="{x(1.0):.1f}" y1="{top - 6}" x2="{x(1.0):.1f}" y2="{axis}" '
               'stroke="black" stroke-width="2"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder, markdown, svg = sys.argv[1:4]
    rows = read_runs(folder)
    with open(markdown, "w", encoding="utf-8") as f:
        f.write(table(rows))
    with open(svg, "w", encoding="utf-8") as f:
        f.write(chart(rows))


if __name__ == "__main__":
    main()
