#!/usr/bin/python3
"""Plays every level of a configuration folder with the simulator and writes the level table.

    tools/levels/level-table.py [--config content/v/Configs] [--plays 2000] [--threads N]

writes content/LEVELS.md (one row per level: board, a picture of its starting board, mechanics,
moves, targets, the smart bot's win rate with its 95 % interval, the moves left over the best 5 %
of plays), content/levels-curve.svg (the difficulty curve the table shows above itself) and the
board pictures (content/levels/NNNN.png, drawn by `match2 render-level` on the chapter's
background). The table is generated: change the levels and run this again, never edit it by hand.

The simulator runs as one process with --threads threads (default: every core); on a machine
shared with others give fewer, e.g. --threads 4. --plays 100 gives a quick look in seconds; the
committed table is made with the default 2000 plays a level. The game's release binary is used
(cmake --preset release && cmake --build --preset release), or --match2 FILE.
On a Slurm cluster, play the shards there and draw from the merged report:
tools/cluster/sim-sweep.sh --json --out DIR -- --levels CONFIG/Levels --config CONFIG
--mode dev --policy smart --plays 2000 (dev for a "v/Configs" folder, tests for the others),
then this script with --from-report DIR/report.json.

With --funnel FILE... it also draws the players' funnel from analytics files (`match2 funnel`)
beside the simulator's win rate of the same levels into --funnel-svg; --funnel-only draws just
that (with --from-report, without playing again).

--report FILE keeps the simulator's JSON report; --from-report FILE draws from such a report
without playing again. Progress lines go to standard error while it is a terminal (--quiet: none).
Runs with Debian's python3 and python3-matplotlib (scripts/setup.sh installs both).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from collections import namedtuple
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
COLOURS = ("red", "green", "blue", "yellow", "orange", "violet")
# The target band of the curve: the first levels are won almost always, the hard ones about half
# the time, and no level is lost more than three times in four.
EASY_LEVELS = 5
EASY_BAND = (0.90, 1.0)
HARD_BAND = (0.40, 0.60)
FLOOR = 0.25


class Failure(Exception):
    pass


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise Failure(f"{path}: cannot read the file: {e.strerror}")
    except json.JSONDecodeError as e:
        raise Failure(f"{path}: not JSON: {e}")
    except UnicodeDecodeError:
        raise Failure(f"{path}: not UTF-8 text")


def key(data, name, path, kind=None, where=""):
    """data[name], or a Failure naming the file and the key; `where` is where `data` stands in
    its file ("Field" gives "Field.W: missing")."""
    full = f"{where}.{name}" if where else name
    if not isinstance(data, dict) or name not in data:
        raise Failure(f"{path}: {full}: missing")
    value = data[name]
    # JSON's true and false are no numbers, whatever Python's bool is.
    if kind is not None and (not isinstance(value, kind) or (kind is int and isinstance(value, bool))):
        raise Failure(f"{path}: {full}: not {kind.__name__ if isinstance(kind, type) else kind[0].__name__}")
    return value


def cells_of(layer, path, where):
    """The cells of a board layer ("Field", "Bubbles"), row after row."""
    rows = key(layer, "List", path, list, where)
    for i, row in enumerate(rows):
        if not isinstance(row, list):
            raise Failure(f"{path}: {where}.List[{i}]: not list")
    return [c for row in rows for c in row]


# ---------------------------------------------------------------------------------------------
# The configuration folder


# A chapter of episodes.json: its number, its first and last released level, its background sprite.
Chapter = namedtuple("Chapter", "number first last background")


class Level:
    def __init__(self, number, path, data, chips):
        self.number = number
        self.path = path
        field = key(data, "Field", path, dict)
        self.width = key(field, "W", path, int, "Field")
        self.height = key(field, "H", path, int, "Field")
        cells = cells_of(field, path, "Field")
        self.holes = sum(1 for c in cells if c == "hole")
        self.restriction = key(data, "RestrictionType", path, str)
        self.limit = key(data, "RestrictionValue", path, int)
        self.targets = []
        for i, t in enumerate(key(data, "TargetsIdCount", path, list)):
            where = f"TargetsIdCount[{i}]"
            self.targets.append((key(t, "TargetId", path, str, where), key(t, "Count", path, int, where)))
        generated = data.get("GenerateList") or []
        if not isinstance(generated, list) or not all(isinstance(g, dict) for g in generated):
            raise Failure(f"{path}: GenerateList: not a list of objects")
        self.colours = [g.get("Id") for g in generated if g.get("Id") in COLOURS]
        layers = list(cells)
        bubbles = data.get("Bubbles")
        if bubbles:
            if not isinstance(bubbles, dict):
                raise Failure(f"{path}: Bubbles: not dict")
            if "List" in bubbles:
                layers += cells_of(bubbles, path, "Bubbles")
        self.mechanics = []
        for cell in layers:
            name = mechanic(cell, chips)
            if name and name not in self.mechanics:
                self.mechanics.append(name)
        if data.get("MonkeyPaths") and "monkey" not in self.mechanics:
            self.mechanics.append("monkey")
        if data.get("SpecialTargets"):
            self.mechanics.append("counters")

    def moves_text(self, endless=False):
        if endless:
            return f"endless ({self.limit} in the file)"
        return str(self.limit) if self.restriction == "moves" else f"{self.restriction} {self.limit}"

    def plays_endless(self, report):
        """The opening levels' endless moves: the best plays end with more moves left than the file gives."""
        best = report.get("movesLeftBest5")
        return self.restriction == "moves" and best is not None and best > self.limit

    def board_text(self):
        text = f"{self.width} × {self.height}"
        if self.holes:
            text += f", {self.holes} hole" + ("s" if self.holes > 1 else "")
        return text + f"; {len(self.colours)} colours"


def mechanic(cell, chips):
    """What a cell of a level file shows a player beyond plain pieces: the piece's kind, a colour
    family named once ("colour box" for red_box ... violet_box)."""
    if not isinstance(cell, str) or cell in ("any", "hole"):
        return None
    entry = chips.get(cell)
    if entry is None:
        return cell
    kind, sub = entry.get("Type"), entry.get("Subtype")
    if kind == "chip":
        return None
    if kind == "hole":
        return cell
    if kind == "bomb":
        return {"square_bomb": "bomb", "vertical_rocket": "rocket", "horizontal_rocket": "rocket"}.get(sub, "colour bomb")
    if kind == "linked":
        return "linked"
    if sub in COLOURS:
        return "colour " + "_".join(p for p in cell.split("_") if p != sub)
    return cell


def read_folder(config):
    config = Path(config)
    chips = read_json(config / "chips_meta.json")
    meta = read_json(config / "meta.json")
    released = key(meta, "ReleaseLevelsCount", config / "meta.json", int)
    episodes = key(read_json(config / "episodes.json"), "Episodes", config / "episodes.json", list)
    starts = sorted((key(e, "StartLevel", config / "episodes.json", int), e.get("Bg")) for e in episodes)
    levels = []
    for n in range(1, released + 1):
        path = config / "Levels" / f"{n:04d}.json"
        if not path.is_file():
            raise Failure(f"{config / 'meta.json'}: ReleaseLevelsCount is {released} but {path} is missing")
        levels.append(Level(n, path, read_json(path), chips))
    # Each chapter runs from its first level to the level before the next chapter's.
    chapters = []
    for i, (first, background) in enumerate(starts):
        last = min(released, starts[i + 1][0] - 1 if i + 1 < len(starts) else released)
        if first <= last:
            chapters.append(Chapter(i + 1, first, last, background))
    return levels, chapters, len(starts)


# ---------------------------------------------------------------------------------------------
# Running the game's commands


class Progress:
    """The script's own progress line: on standard error only while it is a terminal, redrawn in
    place at most four times a second, wiped when done."""

    def __init__(self, quiet, prefix):
        self.shown = not quiet and sys.stderr.isatty()
        self.prefix = prefix
        self.started = time.monotonic()
        self.drawn = None

    def update(self, done, total, unit):
        now = time.monotonic()
        if not self.shown or (self.drawn is not None and now - self.drawn < 0.25 and done < total):
            return
        self.drawn = now
        text = f"{done}/{total} {unit}"
        seconds = now - self.started
        # The rate is a guess in the first second.
        if done and seconds >= 1:
            rate = done / seconds
            text += f", {rate:.1f} {unit}/s, {round((total - done) / rate)} s left"
        sys.stderr.write(f"\r{self.prefix}{text}\x1b[K")
        sys.stderr.flush()

    def clear(self):
        if self.shown and self.drawn is not None:
            sys.stderr.write("\r\x1b[K")
            sys.stderr.flush()
        self.drawn = None


def run(words, **streams):
    """Runs one of the game's commands; a binary that is missing or cannot run is said in words."""
    try:
        return subprocess.run(words, text=True, **streams)
    except OSError as e:
        raise Failure(f"{words[0]}: cannot be run ({e.strerror}); build the release binary or give --match2 FILE")


def mode_of(config):
    # The same choice as the game's commands: a first-generation folder plays in dev.
    parts = Path(config).resolve().parts
    return "dev" if parts[-2:] == ("v", "Configs") else "tests"


def run_sim(args, levels):
    folder = Path(args.config) / "Levels"
    with tempfile.TemporaryDirectory(prefix="level-table-") as released:
        # A folder with level files beyond the released ones (levels being written) is played
        # through a folder of links to the released files only.
        if sorted(p.name for p in folder.glob("*.json")) != [l.path.name for l in levels]:
            for level in levels:
                os.symlink(level.path.resolve(), Path(released) / level.path.name)
            folder = Path(released)
        return play(args, folder)


def play(args, folder):
    words = [args.match2, "sim", "--levels", str(folder), "--config", str(args.config),
             "--mode", mode_of(args.config), "--policy", "smart", "--plays", str(args.plays),
             "--threads", str(args.threads), "--seed", str(args.seed), "--json"]
    if args.step:
        words += ["--step", str(args.step)]
    if args.quiet:
        words.append("--quiet")
    # Standard error stays the terminal's: the simulator draws its own progress line there.
    done = run(words, stdout=subprocess.PIPE)
    if done.returncode == 2 or not done.stdout.strip():
        raise Failure(f"{' '.join(words)} failed with exit status {done.returncode}")
    report = json.loads(done.stdout)
    if report.get("failures"):
        first = report["failures"][0]
        raise Failure(f"{first['level']} play {first['play']} failed: {first['error']}\n{first['script']}")
    return report


def render_pictures(args, levels, chapters):
    folder = Path(args.pictures)
    folder.mkdir(parents=True, exist_ok=True)
    progress = Progress(args.quiet, "level-table: pictures ")

    def render(level):
        out = folder / f"{level.number:04d}.png"
        size = f"{(level.width + 1) * args.cell}x{(level.height + 1) * args.cell}"
        words = [args.match2, "render-level", str(level.path), "--out", str(out), "--config", str(args.config), "--size", size]
        background = next((c.background for c in chapters if c.first <= level.number <= c.last), None)
        if background:
            words += ["--background", background]
        done = run(words, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            raise Failure(done.stderr.strip() or f"render-level {level.path} failed")
        return out

    pictures = {}
    with ThreadPoolExecutor(max_workers=args.threads) as pool:
        for i, (level, out) in enumerate(zip(levels, pool.map(render, levels)), 1):
            pictures[level.number] = out
            progress.update(i, len(levels), "levels")
    progress.clear()
    return pictures


def run_funnel(args):
    done = run([args.match2, "funnel", *args.funnel, "--json"], stdout=subprocess.PIPE)
    if done.returncode != 0:
        raise Failure(f"match2 funnel {' '.join(args.funnel)} failed with exit status {done.returncode}")
    return {entry["level"]: entry for entry in json.loads(done.stdout)["levels"]}


def sim_by_level(report, path):
    """The simulator's rows by level number, each checked for what the table and curve use."""
    rows = {}
    try:
        for entry in report["levels"]:
            m = re.search(r"(\d+)\.json$", entry["level"])
            if m:
                for name in ("winRate", "winRate95", "movesLeftBest5"):
                    entry[name]
                rows[int(m.group(1))] = entry
        report["run"]["playsPerLevel"], report["run"]["seed"], report["run"]["policy"]
    except (KeyError, TypeError) as e:
        raise Failure(f"{path}: not a report of `match2 sim --json` (no {e})")
    return rows


# ---------------------------------------------------------------------------------------------
# The pictures


def pyplot():
    try:
        import matplotlib
    except ImportError:
        raise Failure("matplotlib is missing: run scripts/setup.sh (Debian's python3-matplotlib) and use /usr/bin/python3")
    matplotlib.use("svg")
    # The same report draws the same file: no date, no random ids.
    matplotlib.rcParams["svg.hashsalt"] = "match2-levels"
    matplotlib.rcParams["font.size"] = 9
    import matplotlib.pyplot as plt
    return plt


def save(plt, fig, out, png):
    fig.tight_layout()
    fig.savefig(out, format="svg", metadata={"Date": None})
    if png:
        fig.savefig(Path(png) / (Path(out).stem + ".png"), format="png", dpi=120)
    plt.close(fig)


def shade_chapters(ax, chapters, top):
    for i, (number, first, last, _) in enumerate(chapters):
        ax.axvspan(first - 0.5, last + 0.5, color="#eef2f7" if i % 2 == 0 else "#f8f4ec", zorder=0, lw=0)
        ax.text((first + last) / 2, top, f"Chapter {number}", ha="center", va="bottom", fontsize=9, color="#555555")


def draw_bands(ax, count):
    ax.fill_between([0.5, min(EASY_LEVELS, count) + 0.5], 100 * EASY_BAND[0], 100 * EASY_BAND[1], color="#9fd89f", alpha=0.45,
                    lw=0, zorder=1, label=f"target: above {whole(EASY_BAND[0])} on levels 1–{EASY_LEVELS}")
    if count > EASY_LEVELS:
        ax.fill_between([EASY_LEVELS + 0.5, count + 0.5], 100 * HARD_BAND[0], 100 * HARD_BAND[1], color="#f3c98b", alpha=0.45, lw=0,
                        zorder=1, label=f"target of the hard levels: {100 * HARD_BAND[0]:.0f}–{whole(HARD_BAND[1])}")
    ax.axhline(100 * FLOOR, color="#c0392b", lw=0.8, ls=(0, (4, 3)), zorder=1, label=f"no level below {whole(FLOOR)}")


def level_ticks(ax, count):
    step = 1 if count <= 20 else 5
    ticks = [1] + list(range(step, count + 1, step)) if step > 1 else list(range(1, count + 1))
    ax.set_xticks(sorted(set(ticks)))
    ax.set_xlim(0.5, count + 0.5)


def draw_curve(levels, chapters, sim, out, plays, policy, png=None):
    plt = pyplot()
    numbers = [l.number for l in levels]
    rate = [100 * sim[n]["winRate"] for n in numbers]
    low = [100 * sim[n]["winRate95"][0] for n in numbers]
    high = [100 * sim[n]["winRate95"][1] for n in numbers]
    # A level played with endless moves has thousands left: it would flatten every other level's
    # value, so it leaves a gap on that axis (the table says "endless").
    endless = {l.number for l in levels if l.plays_endless(sim[l.number])}
    best = [float("nan") if n in endless else (sim[n]["movesLeftBest5"] or 0) for n in numbers]

    fig, ax = plt.subplots(figsize=(max(8.0, 0.14 * len(numbers) + 4), 4.6))
    shade_chapters(ax, chapters, 101.5)
    draw_bands(ax, len(numbers))
    ax.fill_between(numbers, low, high, color="#2e6fba", alpha=0.25, lw=0, zorder=3, label="95 % interval")
    ax.plot(numbers, rate, color="#2e6fba", lw=1.6, marker="o", ms=3.5, zorder=4, label=f"win rate ({policy} bot)")
    under = [(n, r) for n, r in zip(numbers, rate) if r < 100 * FLOOR]
    if under:
        ax.plot(*zip(*under), ls="none", marker="o", ms=6, mfc="none", mec="#c0392b", mew=1.4, zorder=5)
    ax.set_ylim(0, 100)
    ax.set_ylabel("win rate (%)")
    ax.set_xlabel("level")
    level_ticks(ax, len(numbers))

    moves = ax.twinx()
    moves.plot(numbers, best, color="#7b4f9d", lw=1.0, ls="--", marker="s", ms=2.8, zorder=4,
               label="moves left, best 5 % of plays")
    moves.set_ylabel("moves left over the best 5 % of plays", color="#7b4f9d")
    moves.tick_params(axis="y", colors="#7b4f9d")
    finite = [b for b in best if b == b]
    moves.set_ylim(0, max(5, max(finite, default=0) * 1.15))
    if endless:
        first, last = min(endless), max(endless)
        span = f"level {first}" if first == last else f"levels {first}–{last}"
        moves.text(first, max(5, max(finite, default=0) * 1.15) * 0.04, f"{span}: endless moves", fontsize=7, color="#7b4f9d")

    handles, labels = ax.get_legend_handles_labels()
    more, more_labels = moves.get_legend_handles_labels()
    ax.legend(handles + more, labels + more_labels, loc="upper center", bbox_to_anchor=(0.5, -0.13), ncol=3, frameon=False,
              fontsize=8)
    ax.set_title(f"Difficulty curve: {plays} plays a level", loc="left", pad=16)
    save(plt, fig, out, png)


def wilson(wins, n, z=1.96):
    if n <= 0:
        return 0.0, 1.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * ((p * (1 - p) / n + z * z / (4 * n * n)) ** 0.5) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def draw_funnel(levels, chapters, sim, funnel, out, png=None):
    plt = pyplot()
    numbers = [l.number for l in levels]
    fig, (plays, rates) = plt.subplots(2, 1, sharex=True, figsize=(max(8.0, 0.14 * len(numbers) + 4), 6.4),
                                       gridspec_kw={"height_ratios": [1.1, 1]})
    starts = [funnel.get(n, {}).get("starts", 0) for n in numbers]
    wins = [funnel.get(n, {}).get("wins", 0) for n in numbers]
    losses = [funnel.get(n, {}).get("losses", 0) for n in numbers]
    give_ups = [funnel.get(n, {}).get("giveUps", 0) for n in numbers]
    top = max([1] + starts + [w + l + g for w, l, g in zip(wins, losses, give_ups)])
    shade_chapters(plays, chapters, top * 1.08)
    plays.bar(numbers, wins, width=0.7, color="#3f9e4d", zorder=3, label="wins")
    plays.bar(numbers, losses, width=0.7, bottom=wins, color="#d0574a", zorder=3, label="losses")
    plays.bar(numbers, give_ups, width=0.7, bottom=[w + l for w, l in zip(wins, losses)], color="#e8a03c", zorder=3,
              label="given up")
    plays.plot(numbers, starts, color="#333333", lw=1.2, marker="_", ms=9, zorder=4, label="starts")
    plays.set_ylim(0, top * 1.08)
    plays.set_ylabel("plays of players")
    plays.legend(loc="upper right", ncol=4, frameon=False, fontsize=8)
    plays.set_title("Players' funnel beside the bot", loc="left", pad=16)

    shade_chapters(rates, chapters, 101.5)
    draw_bands(rates, len(numbers))
    bot = [100 * sim[n]["winRate"] if n in sim else float("nan") for n in numbers]
    rates.fill_between(numbers, [100 * sim[n]["winRate95"][0] if n in sim else float("nan") for n in numbers],
                       [100 * sim[n]["winRate95"][1] if n in sim else float("nan") for n in numbers], color="#2e6fba",
                       alpha=0.2, lw=0, zorder=3)
    rates.plot(numbers, bot, color="#2e6fba", lw=1.4, marker="o", ms=3, zorder=4, label="bot's win rate (95 % band)")
    people = [(n, w, w + l + g) for n, w, l, g in zip(numbers, wins, losses, give_ups) if w + l + g > 0]
    if people:
        xs = [n for n, _, _ in people]
        ys = [100 * w / e for _, w, e in people]
        bounds = [wilson(w, e) for _, w, e in people]
        errors = [[y - 100 * b[0] for y, b in zip(ys, bounds)], [100 * b[1] - y for y, b in zip(ys, bounds)]]
        rates.errorbar(xs, ys, yerr=errors, color="#3f9e4d", lw=0, elinewidth=0.9, marker="D", ms=3.5, capsize=2, zorder=5,
                       label="players' win rate (95 %)")
    rates.set_ylim(0, 100)
    rates.set_ylabel("win rate (%)")
    rates.set_xlabel("level")
    rates.legend(loc="upper center", bbox_to_anchor=(0.5, -0.2), ncol=3, frameon=False, fontsize=8)
    level_ticks(rates, len(numbers))
    save(plt, fig, out, png)


# ---------------------------------------------------------------------------------------------
# The table


def percent(v):
    return f"{100 * v:.1f} %"


def whole(v):
    return f"{100 * v:.0f} %"


def listed(numbers, rates):
    return ", ".join(f"{n} ({percent(rates[n])})" for n in numbers)


def curve_notes(levels, chapters, sim):
    """What the table's reader checks the curve against, in words."""
    rates = {l.number: sim[l.number]["winRate"] for l in levels}
    notes = []
    first = [l.number for l in levels[:EASY_LEVELS] if rates[l.number] < EASY_BAND[0]]
    notes.append(f"Levels 1–{min(EASY_LEVELS, len(levels))} above {whole(EASY_BAND[0])}: " +
                 ("yes" if not first else "no: " + listed(first, rates)) + ".")
    under = [n for n in rates if rates[n] < FLOOR]
    notes.append(f"Levels below {whole(FLOOR)}: " + (listed(under, rates) if under else "none") + ".")
    # A hard level (at the top of the hard band or below) is followed by an easier one.
    hard = [n for n in rates if rates[n] <= HARD_BAND[1] and n + 1 in rates]
    harder = [n for n in hard if rates[n + 1] <= rates[n]]
    notes.append(f"Hard levels (at most {whole(HARD_BAND[1])}) followed by an easier one: {len(hard) - len(harder)} of {len(hard)}" +
                 (f"; not {', '.join(f'{n} → {n + 1}' for n in harder)}." if harder else "."))
    for number, first_level, last, _ in chapters:
        inside = {n: rates[n] for n in range(first_level, last + 1)}
        hardest = min(inside, key=inside.get)
        band = [n for n, r in inside.items() if HARD_BAND[0] <= r <= HARD_BAND[1]]
        notes.append(f"Chapter {number} (levels {first_level}–{last}): hardest level {hardest} ({percent(inside[hardest])}); "
                     f"{len(band)} level{'s' if len(band) != 1 else ''} in the hard band ({', '.join(map(str, band)) or '-'}).")
    return notes


def write_table(args, levels, chapters, episode_count, sim, report, pictures, out):
    md = Path(out)
    curve = os.path.relpath(Path(args.svg).resolve(), md.resolve().parent)
    run = report["run"]
    lines = [
        "# Levels",
        "",
        f"Generated by `tools/levels/level-table.py` from `{display_path(args.config)}`: do not edit it by hand, change the",
        "levels and run the script again.",
        f"Each level played {run['playsPerLevel']} times by the {run['policy']} bot (`match2 sim --policy {run['policy']}`, seed {run['seed']}); the",
        "win rate counts the plays the bot won, with Wilson's 95 % interval; *best 5 %* is the mean of the moves",
        "left over the best twentieth of the plays (a loss counts 0).",
        "",
        f"![Difficulty curve: win rate per level with its 95 % interval, chapters shaded, the target band behind it and "
        f"the best-5 % moves left on the right axis]({curve})",
        "",
    ]
    lines += ["- " + n for n in curve_notes(levels, chapters, sim)]
    if len(chapters) < episode_count:
        lines.append(f"- {episode_count - len(chapters)} of the {episode_count} chapters of episodes.json start after the last "
                     f"released level ({len(levels)}).")
    for number, first, last, _ in chapters:
        lines += ["", f"## Chapter {number}: levels {first}–{last}", "",
                  "| Level | Board | Starting board | Mechanics | Moves | Targets | Win rate (95 %) | Best 5 % moves left |",
                  "|---:|---|---|---|---:|---|---|---:|"]
        for level in levels[first - 1:last]:
            s = sim[level.number]
            picture = ""
            if level.number in pictures:
                rel = os.path.relpath(Path(pictures[level.number]).resolve(), md.resolve().parent)
                picture = f'<img src="{rel}" width="{args.thumb}" alt="level {level.number}">'
            targets = ", ".join(f"{t} {c}" for t, c in level.targets)
            best = s["movesLeftBest5"]
            endless = level.plays_endless(s)
            left = "-" if best is None else "endless" if endless else f"{best:.1f}"
            lines.append(f"| {level.number} | {level.board_text()} | {picture} | {', '.join(level.mechanics) or '-'} | "
                         f"{level.moves_text(endless)} | {targets} | {percent(s['winRate'])} ({percent(s['winRate95'][0])} – "
                         f"{percent(s['winRate95'][1])}) | {left} |")
    md.write_text("\n".join(lines) + "\n", encoding="utf-8")


def display_path(path):
    try:
        return str(Path(path).resolve().relative_to(ROOT))
    except ValueError:
        return str(path)


def system_python():
    """Another python3 on PATH (a version manager's) may lack Debian's matplotlib: the script then
    runs again under the system's own, where scripts/setup.sh installs it."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system, os.path.abspath(__file__), *sys.argv[1:]])


def main():
    system_python()
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--config", default=str(ROOT / "content/v/Configs"), help="the configuration folder (default: %(default)s)")
    parser.add_argument("--match2", default=str(ROOT / "build/release/src/match2"), help="the game's binary (default: %(default)s)")
    parser.add_argument("--plays", type=int, default=2000, help="plays a level (default: %(default)s; fewer for a quick look)")
    parser.add_argument("--threads", type=int, default=os.cpu_count() or 1,
                        help="the simulator's threads, and pictures drawn at once (default: every core, %(default)s)")
    parser.add_argument("--seed", type=int, default=1, help="the simulator's seed (default: %(default)s)")
    parser.add_argument("--step", type=float, help="the simulator's frame step in seconds (default: the game's own)")
    parser.add_argument("--out", default=str(ROOT / "content/LEVELS.md"), help="the table (default: %(default)s)")
    parser.add_argument("--svg", default=str(ROOT / "content/levels-curve.svg"), help="the curve (default: %(default)s)")
    parser.add_argument("--pictures", default=str(ROOT / "content/levels"), help="folder of the board pictures (default: %(default)s)")
    parser.add_argument("--cell", type=int, default=16, help="pixels a cell in the board pictures (default: %(default)s)")
    parser.add_argument("--thumb", type=int, default=88, help="width of a board picture in the table (default: %(default)s)")
    parser.add_argument("--no-pictures", action="store_true", help="leave the board pictures out")
    parser.add_argument("--report", help="keep the simulator's JSON report in this file")
    parser.add_argument("--from-report", help="draw from this simulator report instead of playing again")
    parser.add_argument("--funnel", nargs="+", metavar="FILE", help="players' analytics files to draw beside the bot")
    parser.add_argument("--funnel-svg", default="levels-funnel.svg", help="where the funnel goes (default: %(default)s)")
    parser.add_argument("--funnel-only", action="store_true", help="draw only the funnel: no table, curve or board pictures")
    parser.add_argument("--png", metavar="DIR", help="also write PNG copies of the curve and the funnel into DIR, to look at")
    parser.add_argument("--quiet", action="store_true", help="no progress lines on standard error")
    args = parser.parse_args()
    try:
        if args.plays < 1 or args.threads < 1 or args.cell < 4:
            raise Failure("--plays and --threads must be at least 1, --cell at least 4")
        if args.funnel_only and not args.funnel:
            raise Failure("--funnel-only needs --funnel FILE...")
        # Before minutes of plays, not after them.
        pyplot()
        levels, chapters, episode_count = read_folder(args.config)
        if not levels:
            raise Failure(f"{args.config}: no released level")
        if args.from_report:
            report = read_json(args.from_report)
        else:
            report = run_sim(args, levels)
            if args.report:
                Path(args.report).write_text(json.dumps(report) + "\n", encoding="utf-8")
        sim = sim_by_level(report, args.from_report or "match2 sim")
        missing = [l.number for l in levels if l.number not in sim]
        if missing:
            raise Failure(f"the simulator's report has no row for level {missing[0]}")
        if not args.funnel_only:
            pictures = {} if args.no_pictures else render_pictures(args, levels, chapters)
            draw_curve(levels, chapters, sim, args.svg, report["run"]["playsPerLevel"], report["run"]["policy"], args.png)
            write_table(args, levels, chapters, episode_count, sim, report, pictures, args.out)
            print(f"{args.out}: {len(levels)} levels; {args.svg}")
        if args.funnel:
            draw_funnel(levels, chapters, sim, run_funnel(args), args.funnel_svg, args.png)
            print(f"{args.funnel_svg}: players' funnel of {', '.join(args.funnel)}")
        return 0
    except Failure as e:
        print(f"level-table: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
