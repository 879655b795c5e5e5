#!/usr/bin/env python3
"""Regenerates the seed corpus of fuzz/corpus from a build's sample robots.

usage: fuzz/make_seeds.py BUILD_DIR   (after `cmake --build BUILD_DIR --target sample_robots`)
"""
import pathlib
import struct
import sys

here = pathlib.Path(__file__).resolve().parent
build = pathlib.Path(sys.argv[1])
robots = sorted((build / "robots").glob("*.BKR")) + [build / "bin/miscdata/Standard.BKR"]
corpus = {name: here / "corpus" / name for name in ("robot_file", "compile", "battle")}
for folder in corpus.values():
    folder.mkdir(parents=True, exist_ok=True)


def i32(b, at):
    return struct.unpack_from("<i", b, at)[0]


for robot in robots:
    data = robot.read_bytes()
    (corpus["robot_file"] / robot.name).write_bytes(data)
    code = data[i32(data, 111) - 1 : i32(data, 115) - 1]
    # Battle input: switches, the header, the machine code.
    (corpus["battle"] / robot.stem).write_bytes(bytes([0]) + data[:27] + code)
    (corpus["battle"] / (robot.stem + "-three")).write_bytes(bytes([1 | 4 | 8]) + data[:27] + code)
    (corpus["compile"] / (robot.stem + ".txt")).write_bytes(data[i32(data, 115) - 1 :])

# A robot with one sound and two icons, so that the slot tables have something to cover.
template = (build / "bin/miscdata/Standard.BKR").read_bytes()
fixed, rest = bytearray(template[:141]), template[141:]
sound, icon0, icon2 = b"RIFF-sound", b"ICON-0", b"ICON-2!"
starts = [142] * 10 + [142 + len(sound)] * 1
sound_starts = [142, 142, 142 + len(sound)] + [142 + len(sound)] * 7
icon_base = 142 + len(sound)
icon_starts = [icon_base, icon_base + len(icon0), icon_base + len(icon0)] + [icon_base + len(icon0) + len(icon2)] * 8
struct.pack_into("<10i", fixed, 31, *sound_starts)
struct.pack_into("<11i", fixed, 71, *icon_starts)
shift = icon_starts[10] - i32(template, 111)
struct.pack_into("<i", fixed, 115, i32(template, 115) + shift)
fixed[119 + 1] = 1
fixed[129 + 0] = fixed[129 + 2] = 1
(corpus["robot_file"] / "slots.BKR").write_bytes(bytes(fixed) + sound + icon0 + icon2 + rest)

# Sources at the edges of the check pass and the preprocessor.
edges = {
    "comments.txt": b"{ a { nested } comment }} 1 2 + # line comment\r\nstart: aim 5 + aim' sto start jump\r\n",
    "labels.txt": b"a: b: a b : :: x:y: 1 2 a jump\nb\tjump;drop,end",
    "numbers.txt": b"&HFFFF &O777 -32768 32767 2.5E1 0.25e1 1E999 -0 +7 & &h &Oz 3.5.5",
    "unclosed.txt": b"{ never closed 1 2 +",
    "too-many-closes.txt": b"1 } 2 }",
    "shorthand.txt": b"AIM RANGE X Y sto eor hell' return cosine drone' debugger",
}
for name, text in edges.items():
    (corpus["compile"] / name).write_bytes(text)

# Tournament shard files: a solo and a team run's files as bkr writes them (sealed), and
# files at the reader's limits: numbers just out of range, sizes the run does not imply.
import json
import subprocess
import tempfile

bkr = build / "bin/bkr"
shard_files = here / "corpus" / "shard_file"
shard_files.mkdir(parents=True, exist_ok=True)
with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    solo = [str(build / "robots" / (name + ".BKR")) for name in ("Spinner", "Tank", "Dodger")]
    subprocess.run([str(bkr), "tournament", *solo, "--class", "titan", "--duels", "1", "--groups", "0", "--log",
                    "--seed", "3", "--shard", "1/2", "--out", str(work / "solo.json")], check=True,
                   stderr=subprocess.DEVNULL)
    teams = work / "teams"
    teams.mkdir()
    for name, source in (("Captain", "Captain"), ("Trooper", "Trooper"), ("Major", "Captain")):
        (teams / (name + ".BKR")).write_bytes((build / "robots" / (source + ".BKR")).read_bytes())
    subprocess.run([str(bkr), "tournament", "--folder", str(teams), "--class", "team", "--duels", "1", "--log",
                    "--seed", "5", "--shard", "1/1", "--out", str(work / "team.json")], check=True,
                   stderr=subprocess.DEVNULL)
    for name in ("solo", "team"):
        (shard_files / (name + ".json")).write_bytes((work / (name + ".json")).read_bytes())

shard = json.loads((shard_files / "solo.json").read_text())


def variant(name, edit):
    changed = json.loads(json.dumps(shard))
    edit(changed)
    (shard_files / (name + ".json")).write_text(json.dumps(changed, separators=(",", ":")))


def unit0(edit):
    return lambda p: edit(p["units"][0])


variant("points-int32-max", unit0(lambda u: u["points"].__setitem__(0, 2147483647)))
variant("points-one-too-many", unit0(lambda u: u["points"].__setitem__(0, 17)))
variant("points-one-entry", unit0(lambda u: u["points"].pop()))
variant("minutes-negative", lambda p: p.__setitem__("minutes", -1))
variant("minutes-huge", lambda p: p.__setitem__("minutes", 1e300))
variant("version-other", lambda p: p["run"].__setitem__("version", "9.9.9"))
variant("units-2-40", lambda p: p["run"].__setitem__("units", 2 ** 40))
variant("units-2-26", lambda p: p["run"].__setitem__("units", 2 ** 26))
variant("shards-zero", lambda p: p["run"].__setitem__("shards", 0))
variant("duels-2-64", lambda p: p["run"]["setup"].__setitem__("duels", 2 ** 64 - 1))
variant("log-row-outsider", unit0(lambda u: u["log"][0][0].__setitem__(0, 2)))
variant("log-battle-too-many", unit0(lambda u: u["log"].append([])))
variant("killer-no-slot", unit0(lambda u: u["log"][0][0].__setitem__(1, 7)))
variant("digest-other", lambda p: p.__setitem__("sha256", "0" * 64))
variant("unsealed", lambda p: p.pop("sha256"))
