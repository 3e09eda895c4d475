"""The table of bench/links/run.sh: medians of its result lines, as ratios
against references measured in the same run.

Usage: figures.py RESULTS [PACKAGE BYTES CHANGED_BYTES]...

A result line is "LINK PACKAGE SCENARIO CLIENT ROUND ok SECONDS BYTES" or
"LINK PACKAGE SCENARIO CLIENT ROUND failed: WHY". A full write is set
against the raw bytes' line time (bytes x 10 / baud) on a serial line and
against ZMODEM; again, changed and drop against the same client's full write
on the same link with the same package.
"""
import statistics
import sys

SCENARIOS = ("full", "again", "changed", "drop")
CLIENTS = ("native", "library", "zmodem")
# What the faster write must reach on the 115200-baud line with spoken
# prompts: scenario, the figure's bound and what it is measured against.
AIMS = (("full", 0.6, "line"), ("again", 1.0, "seconds"), ("changed", 0.35, "full"),
        ("drop", 0.55, "full"))
AIM_LINK, AIM_PACKAGE = "serial-115200", "spoken"


def read_rows(path):
    rows = {}
    for line in open(path):
        link, package, scenario, client, _, outcome = line.split(None, 5)
        cell = rows.setdefault((link, package, scenario, client), {"s": [], "b": [], "failed": 0})
        words = outcome.split()
        if words[0] == "ok":
            cell["s"].append(float(words[1]))
            cell["b"].append(int(words[2]))
        else:
            cell["failed"] += 1
    return rows


def baud(link):
    parts = link.split("-")
    return int(parts[1]) if parts[0] == "serial" else None


class Figures:
    def __init__(self, rows, sizes):
        self.rows = rows
        self.sizes = sizes

    def seconds(self, link, package, scenario, client):
        cell = self.rows.get((link, package, scenario, client))
        return statistics.median(cell["s"]) if cell and cell["s"] else None

    def sent(self, link, package, scenario, client):
        cell = self.rows.get((link, package, scenario, client))
        return int(statistics.median(cell["b"])) if cell and cell["b"] else None

    def line_time(self, link, package, scenario):
        rate = baud(link)
        size = self.sizes[package][1 if scenario == "changed" else 0]
        return size * 10 / rate if rate else None

    # The figure and its reference's name: a full write against the raw
    # line time (seconds alone over TCP), the others against the full write.
    def ratio(self, link, package, scenario, client):
        spent = self.seconds(link, package, scenario, client)
        if spent is None:
            return None, None
        if scenario == "full":
            reference = self.line_time(link, package, scenario)
            return (spent / reference, "line") if reference else (None, None)
        full = self.seconds(link, package, "full", client)
        return (spent / full, "full") if full else (None, None)

    def cell(self, link, package, scenario, client):
        key = (link, package, scenario, client)
        if key not in self.rows:
            return "-"
        spent = self.seconds(*key)
        failed = self.rows[key]["failed"]
        text = "no run"
        if spent is not None:
            value, reference = self.ratio(*key)
            text = f"{spent:.2f} s"
            if value is not None:
                text = f"{value:.3f} of {reference} ({spent:.2f} s)"
        return text + (f" ({failed} failed)" if failed else "")

    def against_zmodem(self, link, package, scenario):
        ours = self.seconds(link, package, scenario, "native")
        theirs = self.seconds(link, package, scenario, "zmodem")
        return f"{ours / theirs:.3f}" if ours and theirs else "-"

    def table(self):
        links = sorted({key[0] for key in self.rows}, key=link_order)
        packages = [p for p in self.sizes if any(key[1] == p for key in self.rows)]
        print("| link | package | scenario | native | library (Wine) | ZMODEM "
              "| native / ZMODEM | native's bytes on the line |")
        print("|---|---|---|---|---|---|---|---|")
        for link in links:
            for package in packages:
                for scenario in SCENARIOS:
                    if not any((link, package, scenario, c) in self.rows for c in CLIENTS):
                        continue
                    cells = [self.cell(link, package, scenario, c) for c in CLIENTS]
                    sent = self.sent(link, package, scenario, "native")
                    print(f"| {link} | {package} | {scenario} | " + " | ".join(cells) +
                          f" | {self.against_zmodem(link, package, scenario)} | "
                          f"{sent if sent is not None else '-'} |")

    def aims(self):
        if not any(key[0] == AIM_LINK and key[1] == AIM_PACKAGE for key in self.rows):
            return
        print(f"aims on {AIM_LINK} with {AIM_PACKAGE} prompts (native client):")
        for scenario, bound, against in AIMS:
            if against == "seconds":
                value = self.seconds(AIM_LINK, AIM_PACKAGE, scenario, "native")
                unit = " s"
            else:
                value, _ = self.ratio(AIM_LINK, AIM_PACKAGE, scenario, "native")
                unit = f" of {against}"
            if value is None:
                print(f"  {scenario}: no figure")
                continue
            verdict = "met" if value <= bound else "not met"
            print(f"  {scenario}: {value:.3f}{unit}, aim at most {bound}{unit}: {verdict}")


def link_order(link):
    rate = baud(link)
    return (0, -rate, link) if rate else (1, 0, link)


def main(argv):
    rows = read_rows(argv[1])
    sizes = {argv[i]: (int(argv[i + 1]), int(argv[i + 2])) for i in range(2, len(argv), 3)}
    figures = Figures(rows, sizes)
    figures.table()
    print("full: seconds of the write call over the raw bytes' line time (bytes x 10 / baud),")
    print("seconds alone over TCP; ZMODEM: sz's whole run. again, changed, drop: over the same")
    print("client's full write; drop times the write after the cut (ZMODEM's with --resume).")
    figures.aims()


if __name__ == "__main__":
    main(sys.argv)
