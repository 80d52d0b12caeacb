#!/usr/bin/python3
"""Runs tools/levels/level-table.py with the game's binary on a small configuration folder of its
own and checks the table, the curve, the board pictures and the funnel it writes.

    tests/tools/level_table_test.py MATCH2 SOURCE_DIR

Exit 77 (skipped, with the reason) without matplotlib (Debian's python3-matplotlib).
"""

import importlib.util
import json
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

MATCH2 = SOURCE = SCRIPT = None


def board(rows, generate):
    return {"W": len(rows[0]), "H": len(rows), "List": rows}, [{"Id": c, "Weight": 10} for c in generate]


def level(moves, targets, rows, generate, bubbles=None):
    field, weights = board(rows, generate)
    return {"RestrictionType": "moves", "RestrictionValue": moves,
            "TargetsIdCount": [{"TargetId": t, "Count": n} for t, n in targets], "Field": field,
            "Bubbles": bubbles, "GenerateList": weights, "SpecialTargets": None, "MonkeyPaths": None}


A = "any"
LEVELS = {
    # Four holes in the corners, plain pieces only.
    1: level(12, [("red", 10)], [["hole"] + [A] * 5 + ["hole"]] + [[A] * 7] * 5 + [["hole"] + [A] * 5 + ["hole"]],
             ["red", "green", "blue"]),
    # Crates, a coloured crate and a rocket on the board.
    2: level(9, [("box", 3)], [[A] * 7] * 4 + [["box", A, "box", A, "box", A, "red_box"], [A, A, A, "vrocket", A, A, A],
                                             [A] * 7], ["red", "green", "blue", "yellow"]),
    # Bubbles in their own layer.
    3: level(15, [("bubble", 2), ("blue", 5)], [[A] * 6] * 6, ["red", "green", "blue", "yellow"],
             {"W": 6, "H": 6, "List": [[None] * 6] * 4 + [[None, "bubble", "bubble", None, None, None]] + [[None] * 6]}),
}


def make_config(root, released=3, extra=True):
    """A configuration folder: the shipped catalogues, the levels above (and one not released),
    four chapters of which two start after the last level."""
    config = Path(root) / "Configs"
    shutil.copytree(SOURCE / "content/v/Configs", config, ignore=shutil.ignore_patterns("Levels"))
    (config / "Levels").mkdir()
    for n, data in LEVELS.items():
        (config / "Levels" / f"{n:04d}.json").write_text(json.dumps(data))
    if extra:
        # A level being written: in the folder, not released yet.
        (config / "Levels" / "0004.json").write_text(json.dumps(LEVELS[1]))
    meta = json.loads((config / "meta.json").read_text())
    meta["ReleaseLevelsCount"] = released
    (config / "meta.json").write_text(json.dumps(meta))
    episodes = json.loads((config / "episodes.json").read_text())
    for episode, start in zip(episodes["Episodes"], (1, 3, 10, 20)):
        episode["StartLevel"] = start
    (config / "episodes.json").write_text(json.dumps(episodes))
    return config


def run(*words):
    return subprocess.run([str(SCRIPT), "--match2", str(MATCH2), "--quiet", *map(str, words)], capture_output=True, text=True)


def png_size(path):
    data = Path(path).read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", data[16:24])


def percent(v):
    return f"{100 * v:.1f} %"


class LevelTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="level-table-test-")
        cls.root = Path(cls.dir.name)
        cls.config = make_config(cls.root)
        cls.out = cls.root / "out"
        cls.out.mkdir()
        cls.done = run("--config", cls.config, "--plays", 6, "--threads", 2, "--out", cls.out / "LEVELS.md",
                       "--svg", cls.out / "curve.svg", "--pictures", cls.out / "levels", "--report", cls.out / "report.json")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_table_has_one_row_per_released_level_with_its_figures(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        self.assertEqual(self.done.stderr, "", "--quiet draws no progress")
        report = json.loads((self.out / "report.json").read_text())
        # The level being written is not played.
        self.assertEqual([Path(l["level"]).name for l in report["levels"]], ["0001.json", "0002.json", "0003.json"])
        sim = {int(Path(l["level"]).stem): l for l in report["levels"]}
        table = (self.out / "LEVELS.md").read_text()
        # The curve stands above the first table, by its path from the table.
        self.assertLess(table.index("](curve.svg)"), table.index("| Level |"))
        self.assertIn("## Chapter 1: levels 1–2", table)
        self.assertIn("## Chapter 2: levels 3–3", table)
        self.assertIn("2 of the 4 chapters of episodes.json start after the last released level (3)", table)
        self.assertLess(table.index("## Chapter 1"), table.index("| 2 |"))
        self.assertLess(table.index("| 2 |"), table.index("## Chapter 2"))
        expected = {
            # The first level plays with endless moves whatever its file says (the economy's opening rule).
            1: ("7 × 7, 4 holes; 3 colours", "-", "endless (12 in the file)", "red 10"),
            2: ("7 × 7; 4 colours", "box, colour box, rocket", "9", "box 3"),
            3: ("6 × 6; 4 colours", "bubble", "15", "bubble 2, blue 5"),
        }
        rows = {int(line.split("|")[1]): [c.strip() for c in line.split("|")[2:-1]]
                for line in table.splitlines() if line.startswith("| ") and line.split("|")[1].strip().isdigit()}
        self.assertEqual(sorted(rows), [1, 2, 3])
        for n, (size, mechanics, moves, targets) in expected.items():
            with self.subTest(level=n):
                b, picture, m, mv, t, rate, best = rows[n]
                self.assertEqual((b, m, mv, t), (size, mechanics, moves, targets))
                self.assertIn(f'src="levels/{n:04d}.png"', picture)
                s = sim[n]
                self.assertEqual(rate, f"{percent(s['winRate'])} ({percent(s['winRate95'][0])} – {percent(s['winRate95'][1])})")
                if n == 1:
                    self.assertGreater(s["movesLeftBest5"], 12)
                    self.assertEqual(best, "endless")
                else:
                    self.assertEqual(best, "-" if s["movesLeftBest5"] is None else f"{s['movesLeftBest5']:.1f}")

    def test_pictures_are_the_starting_boards_at_the_cell_size(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        self.assertEqual(sorted(p.name for p in (self.out / "levels").iterdir()), ["0001.png", "0002.png", "0003.png"])
        # 16 pixels a cell and half a cell on each side.
        self.assertEqual(png_size(self.out / "levels/0001.png"), (8 * 16, 8 * 16))
        self.assertEqual(png_size(self.out / "levels/0003.png"), (7 * 16, 7 * 16))
        ElementTree.parse(self.out / "curve.svg")

    def test_drawing_again_from_the_report_gives_the_same_files(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        again = self.root / "again"
        again.mkdir()
        shutil.copytree(self.out / "levels", again / "levels")
        done = run("--config", self.config, "--from-report", self.out / "report.json", "--out", again / "LEVELS.md",
                   "--svg", again / "curve.svg", "--pictures", again / "levels", "--png", again)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ("LEVELS.md", "curve.svg", "levels/0002.png"):
            self.assertEqual((again / name).read_bytes(), (self.out / name).read_bytes(), name)
        self.assertGreater(png_size(again / "curve.png")[0], 600)

    def test_funnel_is_drawn_from_analytics_beside_the_bot(self):
        def event(name, **params):
            return json.dumps({"time": "2027-01-15T08:00:00Z", "service": "events", "event": name, "parameters": params}) + "\n"
        analytics = self.root / "analytics.jsonl"
        analytics.write_text(event("lvl_start", lvl=1) + event("lvl_complete", lvl=1, win=1, moves=4) +
                             event("lvl_start", lvl=2) + event("lvl_complete", lvl=2, win=0, moves=0) +
                             event("lvl_start", lvl=2) + event("lvl_complete", lvl=2, win=0, moves=3))
        svg = self.root / "funnel.svg"
        done = run("--config", self.config, "--from-report", self.out / "report.json", "--funnel-only", "--funnel", analytics,
                   "--funnel-svg", svg, "--out", self.root / "not-written.md")
        self.assertEqual(done.returncode, 0, done.stderr)
        ElementTree.parse(svg)
        self.assertFalse((self.root / "not-written.md").exists())
        self.assertIn(str(svg), done.stdout)

    def test_bad_input_is_said_with_its_file(self):
        broken = self.root / "broken.json"
        broken.write_text(json.dumps({"levels": [{"level": "Levels/0001.json"}]}))
        short = make_config(self.root / "short", released=5, extra=False)
        misshapen = make_config(self.root / "misshapen", extra=False)
        bad_rows = dict(LEVELS[2], Field={"W": 7, "H": 7, "List": ["any"] * 7})
        (misshapen / "Levels/0002.json").write_text(json.dumps(bad_rows))
        cases = [
            ("a released level without its file", ["--config", short, "--no-pictures"], f"{short / 'Levels/0004.json'} is missing"),
            ("a level file of the wrong shape", ["--config", misshapen, "--no-pictures"],
             f"{misshapen / 'Levels/0002.json'}: Field.List[0]: not list"),
            ("a report of something else", ["--config", self.config, "--from-report", broken], f"{broken}: not a report of"),
            ("the funnel alone without files", ["--config", self.config, "--funnel-only"], "--funnel-only needs --funnel"),
            ("no binary", ["--config", self.config, "--match2", self.root / "none", "--no-pictures"], "none: cannot be run"),
        ]
        for name, words, message in cases:
            with self.subTest(name):
                done = run(*words, "--out", self.root / "bad.md", "--svg", self.root / "bad.svg")
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertFalse((self.root / "bad.md").exists())


def load_script():
    spec = importlib.util.spec_from_file_location("level_table", SCRIPT)
    table = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(table)
    return table


class MechanicTest(unittest.TestCase):
    def test_cells_are_named_by_what_they_show_a_player(self):
        table = load_script()
        chips = json.loads((SOURCE / "content/v/Configs/chips_meta.json").read_text())
        cases = {"red": None, "any": None, "hole": None, None: None, "box": "box", "red_box": "colour box",
                 "violet_balloon": "colour balloon", "bomb": "bomb", "hrocket": "rocket", "blue_disco": "colour bomb",
                 "linked_red": "linked", "not_in_the_catalogue": "not_in_the_catalogue"}
        for cell, name in cases.items():
            with self.subTest(cell=cell):
                self.assertEqual(table.mechanic(cell, chips), name)


class LevelFileTest(unittest.TestCase):
    def test_a_level_file_of_the_wrong_shape_is_named_by_its_key(self):
        table = load_script()
        chips = json.loads((SOURCE / "content/v/Configs/chips_meta.json").read_text())
        cases = [
            ("a row that is no list", lambda d: d["Field"].update(List=[["any"] * 7, 5]), "Field.List[1]: not list"),
            ("a board size that is no number", lambda d: d["Field"].update(W=True), "Field.W: not int"),
            ("a target without its count", lambda d: d["TargetsIdCount"][0].pop("Count"), "TargetsIdCount[0].Count: missing"),
            ("a target that is no object", lambda d: d.update(TargetsIdCount=["box"]), "TargetsIdCount[0].TargetId: missing"),
            ("generated pieces that are no objects", lambda d: d.update(GenerateList=["red"]), "GenerateList: not a list of objects"),
            ("a bubble layer that is no object", lambda d: d.update(Bubbles=[["bubble"]]), "Bubbles: not dict"),
            ("bubble rows that are no lists", lambda d: d.update(Bubbles={"W": 7, "H": 1, "List": "bubble"}), "Bubbles.List: not list"),
        ]
        for name, spoil, message in cases:
            with self.subTest(name):
                data = json.loads(json.dumps(LEVELS[2]))
                spoil(data)
                with self.assertRaises(table.Failure) as caught:
                    table.Level(2, "Levels/0002.json", data, chips)
                self.assertEqual(str(caught.exception), f"Levels/0002.json: {message}")
        # The level as written is read.
        level = table.Level(2, "Levels/0002.json", json.loads(json.dumps(LEVELS[2])), chips)
        self.assertEqual(level.targets, [("box", 3)])


if __name__ == "__main__":
    MATCH2, SOURCE = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    SCRIPT = SOURCE / "tools/levels/level-table.py"
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("SKIPPED: matplotlib not found: the test needs Debian's python3-matplotlib (scripts/setup.sh installs it)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
