#!/usr/bin/env python3
"""Plays the first levels of a running match2 window with mouse clicks, as a player does.

The window (540 x 960 points, the 1080 x 1920 canvas at half size) is expected centred on an X
display of its own (scripts/xvfb-play.sh starts one). The board is read off the screen: each
cell's colour at its centre, bubbles by their light rim; the level files give the board's shape.
Level 3 is lost on purpose (out of moves, the offers declined, the replay pop-up) and then won.
Pictures of every step go to the output folder. Needs only ImageMagick's `import` and xdotool.
"""
import argparse
import colorsys
import json
import os
import subprocess
import sys
import time

WW, WH = 540, 960
UNIT = WH / 2 / 8.5333  # window points per board cell: 9.6 cells across
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "v", "Configs", "Levels")

# Where things are, in window points (canvas pixels / 2).
MAP_PLAY = (270, 810)
POPUP_PLAY = (270, 712)        # pre-level and replay pop-ups
POPUP_CLOSE = (488, 197)
CONTINUE = (270, 692)          # level complete
FAIL_BUY = (170, 641)
FAIL_GIVE_UP = (270, 722)
BOOSTERS = [(90, 890), (210, 890), (330, 890), (450, 890)]  # hammer, two rockets, reshuffle
CHEST = (65, 800)
CHEST_COLLECT = (270, 720)

# What each level asks for, and how the bot plays it.
PLANS = {1: ("win", "RB"), 2: ("win", "YR"), 3: ("win", "GB"), 4: ("adj", "O"), 5: ("bubbles", "Y")}


class Window:
    def __init__(self, out_dir, x, y):
        self.out, self.x, self.y, self.shots = out_dir, x, y, 0

    def grab(self):
        data = subprocess.run(["import", "-window", "root", "-crop", f"{WW}x{WH}+{self.x}+{self.y}", "+repage",
                               "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        parts = data.split(b"\n", 3)
        w, _ = map(int, parts[1].split())
        return w, parts[3]

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:03d}-{name}.png")
        subprocess.run(["import", "-window", "root", "-crop", f"{WW}x{WH}+{self.x}+{self.y}", "+repage", path], check=True)
        print("picture", path, flush=True)

    def click(self, p, wait=0.0):
        subprocess.run(["xdotool", "mousemove", str(int(self.x + p[0])), str(int(self.y + p[1]))], check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.08)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        time.sleep(wait)


def px(img, x, y):
    w, b = img
    i = (int(y) * w + int(x)) * 3
    return b[i], b[i + 1], b[i + 2]


def bubbled(img, cx, cy):
    hits = 0
    for dx, dy in ((-22, 0), (22, 0), (0, -22)):
        r, _, b = px(img, cx + dx, cy + dy)
        hits += b > 165 and 75 < r < 140
    return hits >= 2


def classify(img, cx, cy):
    if bubbled(img, cx, cy):
        return "o"
    votes = {}
    for dy in range(-6, 7, 2):
        for dx in range(-6, 7, 2):
            r, g, b = px(img, cx + dx, cy + dy)
            h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
            h *= 360
            if s < 0.45 or v < 0.35: c = "."
            elif h < 15 or h >= 340: c = "R"
            elif h < 40: c = "O"
            elif h < 70: c = "Y"
            elif h < 170: c = "G"
            elif h < 255: c = "B"
            else: c = "P"
            votes[c] = votes.get(c, 0) + 1
    best = max(votes, key=votes.get)
    return best if votes[best] >= 20 else "?"


class Board:
    def __init__(self, level):
        data = json.load(open(os.path.join(LEVELS, f"{level:04d}.json")))
        f = data["Field"]
        # The first level has endless moves.
        self.moves = data["RestrictionValue"] if level > 1 else 10 ** 6
        self.w, self.h = f["W"], f["H"]
        x0 = WW / 2 - (self.w - 1) / 2 * UNIT
        y0 = WH / 2 + 0.35 * UNIT - (self.h - 1) / 2 * UNIT
        self.pos = [[None if f["List"][j][i] == "hole" else (x0 + i * UNIT, y0 + j * UNIT) for i in range(self.w)]
                    for j in range(self.h)]

    def read(self, img):
        return [[classify(img, *self.pos[j][i]) if self.pos[j][i] else " " for i in range(self.w)] for j in range(self.h)]

    def groups(self, grid):
        seen, out = set(), []
        for j in range(self.h):
            for i in range(self.w):
                c = grid[j][i]
                if (i, j) in seen or c in ".?Oo ":
                    continue
                stack, g = [(i, j)], []
                seen.add((i, j))
                while stack:
                    a, b = stack.pop()
                    g.append((a, b))
                    for na, nb in ((a + 1, b), (a - 1, b), (a, b + 1), (a, b - 1)):
                        if 0 <= na < self.w and 0 <= nb < self.h and (na, nb) not in seen and grid[nb][na] == c:
                            seen.add((na, nb))
                            stack.append((na, nb))
                if len(g) >= 2:
                    out.append((c, g))
        return out

    def near(self, grid, g, kinds):
        return len({(a + da, b + db) for a, b in g for da, db in ((1, 0), (-1, 0), (0, 1), (0, -1))
                    if 0 <= a + da < self.w and 0 <= b + db < self.h and grid[b + db][a + da] in kinds})

    def choose(self, grid, strategy, targets):
        gs = self.groups(grid)
        if not gs:
            return None
        if strategy == "lose":
            # The smallest groups of what the level does not ask for.
            gs.sort(key=lambda g: (g[0] not in targets, -len(g[1])), reverse=True)
        elif strategy == "adj":
            gs.sort(key=lambda g: (self.near(grid, g[1], targets), len(g[1])), reverse=True)
        elif strategy == "bubbles":
            gs.sort(key=lambda g: (self.near(grid, g[1], "o") * 3 + (len(g[1]) if g[0] in targets else 0), len(g[1])),
                    reverse=True)
        else:
            gs.sort(key=lambda g: (g[0] in targets, len(g[1])), reverse=True)
        return gs[0]


def covered(grid):
    flat = [c for r in grid for c in r if c != " "]
    return sum(c in ".?" for c in flat) > 0.4 * len(flat)


def looks(img, p, test):
    return test(*px(img, *p))


def is_cream(r, g, b): return r > 238 and 228 < g < 246 and 210 < b < 235
def is_red(r, g, b): return r > 180 and g < 110 and b < 110
def is_yellow(r, g, b): return r > 200 and g > 160 and b < 110


# In-level boosters of a fresh profile: hammer, row rocket, column rocket, reshuffle. Spent from
# here only, so a press never meets an empty stock (that would open the booster purchase).
STOCK = [3, 2, 2, 2]


def booster_move(grid, strategy):
    """A booster and the cell to aim it at, for the blockers a plain tap reaches badly."""
    kind = {"adj": "O", "bubbles": "o"}.get(strategy)
    if not kind:
        return None
    cells = [(i, j) for j, row in enumerate(grid) for i, c in enumerate(row) if c == kind]
    if not cells:
        return None
    rows, cols = {}, {}
    for i, j in cells:
        rows.setdefault(j, []).append((i, j))
        cols.setdefault(i, []).append((i, j))
    best_row = max(rows.values(), key=len)
    best_col = max(cols.values(), key=len)
    if STOCK[1] and len(best_row) >= 3:
        return 1, best_row[0]
    if STOCK[2] and len(best_col) >= 2:
        return 2, best_col[0]
    if STOCK[0] and len(cells) <= 2:
        return 0, cells[0]
    return None


def play_level(win, level, strategy, targets, max_taps=60):
    """Taps until the board is covered by a pop-up; returns "won" or "failed"."""
    board = Board(level)
    used = 0
    grid = board.read(win.grab())
    for _ in range(max_taps):
        # A tap after the last move would land on the pop-up that is about to open.
        if covered(grid) or used >= board.moves:
            break
        boost = booster_move(grid, strategy) if strategy != "lose" else None
        if boost:
            k, (i, j) = boost
            STOCK[k] -= 1
            win.click(BOOSTERS[k], 0.5)
            win.click(board.pos[j][i], 2.5)
            grid = board.read(win.grab())
            continue
        pick = board.choose(grid, strategy, targets)
        if pick is None:
            if not STOCK[3]:
                break
            # Nothing to match: the reshuffle booster mixes the board.
            STOCK[3] -= 1
            win.click(BOOSTERS[3], 0.5)
            win.click(board.pos[board.h // 2][board.w // 2], 2.5)  # aimed like every booster
            grid = board.read(win.grab())
            continue
        c, cells = pick
        i, j = cells[0]
        win.click(board.pos[j][i], 1.8)
        after = board.read(win.grab())
        # A tap the board took changed it; a refused one did not.
        if after != grid:
            used += 1
        grid = after
    # The pop-up's opening, the finale and the win banner.
    for _ in range(30):
        time.sleep(0.5)
        img = win.grab()
        # A pop-up's cream window on both sides of the board.
        if not (looks(img, (70, 600), is_cream) and looks(img, (470, 600), is_cream)):
            continue
        if looks(img, (FAIL_GIVE_UP[0] - 80, FAIL_GIVE_UP[1] + 13), is_red):  # beside the label
            return "failed"
        if looks(img, (155, 410), is_yellow) and looks(img, (CONTINUE[0] - 80, CONTINUE[1] + 13), lambda r, g, b: g > 150 and r < 140):
            return "won"
    win.shot(f"level{level}-unknown")
    raise SystemExit(f"level {level}: neither the level-complete nor the level-fail pop-up showed")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--levels", type=int, default=5)
    ap.add_argument("--window", default="270,480", help="the window's top left on the display")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    wx, wy = map(int, args.window.split(","))
    win = Window(args.out, wx, wy)
    time.sleep(1)
    win.shot("map")
    results = []
    for level in range(1, args.levels + 1):
        strategy, targets = PLANS.get(level, ("win", "RGBY"))
        win.click(MAP_PLAY, 1.5)
        win.shot(f"level{level}-prelevel")
        win.click(POPUP_PLAY, 3)
        win.shot(f"level{level}-start")
        if level == 3:
            # A loss: out of moves, the extra moves declined, the replay pop-up.
            outcome = play_level(win, level, "lose", targets)
            if outcome != "failed":
                raise SystemExit("level 3 was to be lost")
            win.shot("level3-fail")
            results.append((level, "failed"))
            win.click(FAIL_GIVE_UP, 2.5)
            win.shot("level3-replay")
            win.click(POPUP_PLAY, 3)
        for attempt in range(4):
            outcome = play_level(win, level, strategy, targets)
            win.shot(f"level{level}-{outcome}")
            results.append((level, outcome))
            if outcome == "won":
                win.click(CONTINUE, 6)
                win.shot(f"level{level}-map")
                break
            win.click(FAIL_GIVE_UP, 2.5)
            win.click(POPUP_PLAY, 3)
        else:
            raise SystemExit(f"level {level} was not won in four tries")
    print("results:", " ".join(f"{lv}:{r}" for lv, r in results), flush=True)


if __name__ == "__main__":
    main()
