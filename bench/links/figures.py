"""The table of bench/links/run.sh: medians of its result lines, as ratios
against references measured in the same run.

Usage: figures.py RESULTS [PACKAGE BYTES CHANGED_BYTES]...

A result line is "LINK PACKAGE TAKES SCENARIO CLIENT ROUND ok SECONDS BYTES" or
"LINK PACKAGE TAKES SCENARIO CLIENT ROUND failed: WHY", TAKES the offer
features termsim took ("-" for ZMODEM, which takes none). A full write is set
against the raw bytes' line time (bytes x 10 / baud) on a serial line and
against ZMODEM; again, changed and drop against the same client's full write
on the same link with the same package and features.
"""
import statistics
import sys

SCENARIOS = ("full", "again", "changed", "drop")
CLIENTS = ("native", "library", "zmodem")
# What the native write must reach on the 115200-baud line: package, the
# features termsim takes, scenario, the figure's bound and what it is
# measured against. With audio coding the full writes must come under what
# deflate alone reached (0.495 of the line for spoken prompts).
AIMS = (("spoken", "7", "full", 0.6, "line"), ("spoken", "7", "again", 1.0, "seconds"),
        ("spoken", "7", "changed", 0.35, "full"), ("spoken", "7", "drop", 0.55, "full"),
        ("spoken", "15", "full", 0.43, "line"), ("recorded", "15", "full", 0.37, "line"))
AIM_LINK = "serial-115200"
NO_OFFER = "-"


def read_rows(path):
    rows = {}
    for line in open(path):
        link, package, takes, scenario, client, _, outcome = line.split(None, 6)
        cell = rows.setdefault((link, package, takes, scenario, client),
                               {"s": [], "b": [], "failed": 0})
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

    # ZMODEM's runs, which take no offer, stand beside every feature set.
    def key(self, link, package, takes, scenario, client):
        return (link, package, NO_OFFER if client == "zmodem" else takes, scenario, client)

    def seconds(self, *key):
        cell = self.rows.get(self.key(*key))
        return statistics.median(cell["s"]) if cell and cell["s"] else None

    def sent(self, *key):
        cell = self.rows.get(self.key(*key))
        return int(statistics.median(cell["b"])) if cell and cell["b"] else None

    def line_time(self, link, package, scenario):
        rate = baud(link)
        size = self.sizes[package][1 if scenario == "changed" else 0]
        return size * 10 / rate if rate else None

    # The figure and its reference's name: a full write against the raw
    # line time (seconds alone over TCP), the others against the full write.
    def ratio(self, link, package, takes, scenario, client):
        spent = self.seconds(link, package, takes, scenario, client)
        if spent is None:
            return None, None
        if scenario == "full":
            reference = self.line_time(link, package, scenario)
            return (spent / reference, "line") if reference else (None, None)
        full = self.seconds(link, package, takes, "full", client)
        return (spent / full, "full") if full else (None, None)

    def cell(self, *key):
        if self.key(*key) not in self.rows:
            return "-"
        spent = self.seconds(*key)
        failed = self.rows[self.key(*key)]["failed"]
        text = "no run"
        if spent is not None:
            value, reference = self.ratio(*key)
            text = f"{spent:.2f} s"
            if value is not None:
                text = f"{value:.3f} of {reference} ({spent:.2f} s)"
        return text + (f" ({failed} failed)" if failed else "")

    def against_zmodem(self, link, package, takes, scenario):
        ours = self.seconds(link, package, takes, scenario, "native")
        theirs = self.seconds(link, package, takes, scenario, "zmodem")
        return f"{ours / theirs:.3f}" if ours and theirs else "-"

    def table(self):
        links = sorted({key[0] for key in self.rows}, key=link_order)
        packages = [p for p in self.sizes if any(key[1] == p for key in self.rows)]
        feature_sets = sorted({key[2] for key in self.rows if key[2] != NO_OFFER}, key=int)
        print("| link | package | termsim takes | scenario | native | library (Wine) | ZMODEM "
              "| native / ZMODEM | native's bytes on the line |")
        print("|---|---|---|---|---|---|---|---|---|")
        for link in links:
            for package in packages:
                for scenario in SCENARIOS:
                    for takes in feature_sets:
                        key = (link, package, takes, scenario)
                        if not any(self.key(*key, c) in self.rows for c in CLIENTS[:2]):
                            continue
                        cells = [self.cell(*key, c) for c in CLIENTS]
                        sent = self.sent(*key, "native")
                        print(f"| {link} | {package} | {takes} | {scenario} | " +
                              " | ".join(cells) + f" | {self.against_zmodem(*key)} | "
                              f"{sent if sent is not None else '-'} |")

    def aims(self):
        if not any(key[0] == AIM_LINK for key in self.rows):
            return
        print(f"aims on {AIM_LINK} (native client):")
        for package, takes, scenario, bound, against in AIMS:
            if not any(key[:3] == (AIM_LINK, package, takes) for key in self.rows):
                continue
            name = f"{package}, termsim takes {takes}, {scenario}"
            if against == "seconds":
                value = self.seconds(AIM_LINK, package, takes, scenario, "native")
                unit = " s"
            else:
                value, _ = self.ratio(AIM_LINK, package, takes, scenario, "native")
                unit = f" of {against}"
            if value is None:
                print(f"  {name}: no figure")
                continue
            verdict = "met" if value <= bound else "not met"
            print(f"  {name}: {value:.3f}{unit}, aim at most {bound}{unit}: {verdict}")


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
    print("termsim takes: 7 held slots, zlib and resume; 15 audio coding too.")
    figures.aims()


if __name__ == "__main__":
    main(sys.argv)
