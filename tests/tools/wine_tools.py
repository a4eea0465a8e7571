#!/usr/bin/env python3
"""Proves that the Windows tools do what the native ones do, under Wine (no display needed).
- drelmiks-plate.exe writes the same files as the native tool for a table of option sets: each
  PNG with the same header, palette and pixel rows (the inflated image data), each days CSV byte
  for byte; its standard streams carry the same text, every line ending in CR LF, and it ends
  with the same status, a refusal (2) included.
- drelmiks-check.exe prints the same findings with the same status on the sample set, on copies
  with damaged bytes, with a file or the folder missing, or a folder in a file's place.
- drelmiks-table.exe exports the same CSVs and descriptor as the native tool, byte for byte, and
  imports them back into record files equal to the sample's.
- Every tool prints the native tool's --help and --version texts, and takes folders of Chinese
  and Greek names.
Each tool is run in its own working folder; the two folders must end up with the same names.
Exits 77 (skipped) when Wine is missing.

usage: wine_tools.py WINDOWS_BUILD NATIVE_BUILD OUTPUT_DIR WINEPREFIX"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
STEP = 120  # seconds for one run of a tool under Wine, the prefix's first start included
STARTS = 3  # starts of a tool that Wine fails to start before it gives up
DAILY, PROFILES = "DRELMIKS.WN1", "DRELMIKS.WN2"
DAILY_SIZE, PROFILE_SIZE = 81, 91


class Failure(Exception):
    pass


# Plate exports: (name, arguments after --data DATA, the status both tools end with); --out is
# added where the case has none.
PLATE_CASES = [
    ("language screen and plate", ["--keys", "enter"], 0),
    ("tour of the bar", ["--keys", "enter,right,right,enter,left,enter,down,enter", "--out", "tour"], 0),
    ("english plate with days", ["--lang", "en", "--lysimeter", "2", "--day", "1967-03-01", "--csv"], 0),
    ("german plates with days", ["--lang", "de", "--tube", "A", "--cor", "--day", "1965-01-01",
                                 "--to", "1965-07-01", "--csv", "--out", "reihe"], 0),
    # Five years back from 1967 passes the first day: the viewer's signal, which stays out of the
    # tool's standard output.
    ("signal at the first day", ["--keys", "enter," + "left," * 10 + "enter,enter,enter,enter,enter"], 0),
    ("link", ["--at", "#lang=en&lysimeter=4&tube=B&cor=1&day=1968-05-01", "--out", "link"], 0),
    ("refused lysimeter", ["--lysimeter", "9"], 2),
    ("refused day", ["--day", "1967-02-30"], 2),
]


def put(path, offset, text):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(text)


# Check data sets: (name, how a copy of the sample is changed).
CHECK_CASES = [
    ("clean", lambda d: None),
    ("damaged days", lambda d: (put(f"{d}/{DAILY}", 4 * DAILY_SIZE + 16, b"    "),
                                put(f"{d}/{DAILY}", 10 * DAILY_SIZE + 36, b"1\x0123"),
                                put(f"{d}/{DAILY}", 30 * DAILY_SIZE + 11, b"05"))),
    ("damaged profiles", lambda d: (put(f"{d}/{PROFILES}", 2 * PROFILE_SIZE + 31, b" 85 "),
                                    put(f"{d}/{PROFILES}", 9 * PROFILE_SIZE + 86, b"-012"),
                                    open(f"{d}/{PROFILES}", "ab").write(b"x"))),
    ("short daily file", lambda d: os.truncate(f"{d}/{DAILY}", 92 * DAILY_SIZE)),
    ("missing profiles", lambda d: os.remove(f"{d}/{PROFILES}")),
    ("folder for daily file", lambda d: (os.remove(f"{d}/{DAILY}"), os.mkdir(f"{d}/{DAILY}"))),
    ("missing folder", lambda d: shutil.rmtree(d)),
]


def wine_did_not_start(command, status, out, err):
    """Whether a run of `command` under Wine ended before the program ran: it failed, printed
    nothing, and all it said on standard error (if anything) is Wine's own ("wine: ...", "wine
    client error:...")."""
    return (command[0] == "wine" and status != 0 and not out
            and all(line.startswith(b"wine") for line in err.splitlines() if line.strip()))


def run(command, cwd, env):
    """(status, standard output, standard error) of `command`; a start that Wine failed before the
    program ran is tried again, up to STARTS times in all."""
    for attempt in range(1, STARTS + 1):
        done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=STEP)
        if attempt == STARTS or not wine_did_not_start(command, done.returncode, done.stdout, done.stderr):
            return done.returncode, done.stdout, done.stderr
        print(f"Wine did not start {' '.join(command[1:])} (status {done.returncode}, {done.stderr!r}); "
              "starting it again", flush=True)


def unix_text(windows_bytes, what):
    """The Windows text with its line ends as on Unix; every line must end in CR LF."""
    if re.search(rb"(?<!\r)\n", windows_bytes) or (windows_bytes and not windows_bytes.endswith(b"\n")):
        raise Failure(f"{what}: a line does not end with CR LF: {windows_bytes!r}")
    return windows_bytes.replace(b"\r\n", b"\n")


def same_runs(what, native, windows, separators=()):
    """Same status and, up to line ends, the same standard output and error. `separators` names the
    folders after which Windows writes its own separator where Unix writes a slash."""
    status, out, err = windows
    out, err = unix_text(out, what + ", standard output"), unix_text(err, what + ", standard error")
    for folder in separators:
        out = out.replace(f"{folder}\\".encode(), f"{folder}/".encode())
        err = err.replace(f"{folder}\\".encode(), f"{folder}/".encode())
    if (status, out, err) != native:
        raise Failure(f"{what}: Windows gave status {status}, {out!r}, {err!r}; native {native[0]}, "
                      f"{native[1]!r}, {native[2]!r}")


def png_parts(path):
    """Header, palette and inflated image data of a PNG file: equal parts, equal pictures."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: no PNG file")
    chunks, at, idat = {}, 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]:
            raise Failure(f"{path}: chunk {kind!r} has a wrong CRC")
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        at += 12 + length
    return chunks.get(b"IHDR"), chunks.get(b"PLTE"), zlib.decompress(idat)


def compare_folders(what, native_dir, windows_dir):
    """The same file names; PNG pictures equal, every other file byte for byte. Returns how many
    PNG files are also equal byte for byte, and how many there are."""
    names = sorted(os.listdir(native_dir))
    if names != sorted(os.listdir(windows_dir)):
        raise Failure(f"{what}: native wrote {names}, Windows {sorted(os.listdir(windows_dir))}")
    same_bytes = pictures = 0
    for name in names:
        a, b = os.path.join(native_dir, name), os.path.join(windows_dir, name)
        if os.path.isdir(a):
            continue
        if name.endswith(".png"):
            pictures += 1
            if png_parts(a) != png_parts(b):
                raise Failure(f"{what}: {name} differs in its header, palette or pixels")
            same_bytes += open(a, "rb").read() == open(b, "rb").read()
        elif open(a, "rb").read() != open(b, "rb").read():
            raise Failure(f"{what}: {name} differs")
    return same_bytes, pictures


def same_file(a, b):
    with open(a, "rb") as first, open(b, "rb") as second:
        return first.read() == second.read()


def copy_sample(sample, to):
    os.makedirs(to)
    for name in (DAILY, PROFILES):
        shutil.copyfile(os.path.join(sample, name), os.path.join(to, name))


def check_texts(tools, work, env):
    """--help and --version of every tool: the same words as the native tool's."""
    for tool in ("drelmiks-plate", "drelmiks-check", "drelmiks-table"):
        for option in ("--help", "--version"):
            native = run(tools["native"](tool) + [option], work, env)
            if native[0] != 0 or not native[1]:
                raise Failure(f"{tool} {option}: the native tool gave {native!r}")
            same_runs(f"{tool} {option}", native, run(tools["windows"](tool) + [option], work, env))


def check_plate(tools, work, sample, env):
    copy_sample(sample, os.path.join(work, "数据"))
    same_bytes = pictures = 0
    for n, (name, args, status) in enumerate(PLATE_CASES):
        args = ["--data", "../数据", *args] + ([] if "--out" in args else ["--out", "plate"])
        results = {}
        for side in ("native", "windows"):
            folder = os.path.join(work, f"plate-{n}-{side}")
            os.mkdir(folder)
            results[side] = run(tools[side]("drelmiks-plate") + args, folder, env)
        same_runs(f"drelmiks-plate {name}", results["native"], results["windows"])
        if results["native"][0] != status or (status == 0) != bool(os.listdir(os.path.join(work, f"plate-{n}-native"))):
            raise Failure(f"drelmiks-plate {name}: the native tool ended with {results['native']!r}, wrote "
                          f"{os.listdir(os.path.join(work, f'plate-{n}-native'))}; wanted status {status}")
        got = compare_folders(f"drelmiks-plate {name}", os.path.join(work, f"plate-{n}-native"),
                              os.path.join(work, f"plate-{n}-windows"))
        same_bytes, pictures = same_bytes + got[0], pictures + got[1]
    return same_bytes, pictures


def check_check(tools, work, sample, env):
    for n, (name, spoil) in enumerate(CHECK_CASES):
        folder = f"δεδομένα-{n}"
        copy_sample(sample, os.path.join(work, folder))
        spoil(os.path.join(work, folder))
        # The folder alone and with --data, by turns.
        args = [folder] if n % 2 else ["--data", folder]
        native = run(tools["native"]("drelmiks-check") + args, work, env)
        if (native[0] == 0) != (name == "clean"):
            raise Failure(f"drelmiks-check {name}: the native tool ended with {native[0]}: {native!r}")
        same_runs(f"drelmiks-check {name}", native, run(tools["windows"]("drelmiks-check") + args, work, env),
                  separators=[folder])


def check_table(tools, work, sample, env):
    copy_sample(sample, os.path.join(work, "sample"))
    export = ["export", "--data", "sample", "--out"]
    same_runs("drelmiks-table export", run(tools["native"]("drelmiks-table") + export + ["tables-native"], work, env),
              run(tools["windows"]("drelmiks-table") + export + ["πίνακες"], work, env))
    compare_folders("drelmiks-table export", os.path.join(work, "tables-native"), os.path.join(work, "πίνακες"))

    back = "新数据"
    native = run(tools["native"]("drelmiks-table") + ["import", "tables-native", "--out", "back"], work, env)
    windows = run(tools["windows"]("drelmiks-table") + ["import", "πίνακες", "--out", back], work, env)
    same_runs("drelmiks-table import", native,
              (windows[0], windows[1].replace(f"{back}\\".encode(), b"back\\"), windows[2]), separators=["back"])
    for name in (DAILY, PROFILES):
        if not same_file(os.path.join(work, back, name), os.path.join(sample, name)):
            raise Failure(f"drelmiks-table import: {name} differs from the sample's")

    # Over files that are there: refused without --force and left as they were, replaced with it.
    target = os.path.join(work, "数据")
    os.truncate(os.path.join(target, DAILY), DAILY_SIZE)
    again = ["import", "πίνακες", "--out", "数据"]
    status, _, err = run(tools["windows"]("drelmiks-table") + again, work, env)
    wanted = "drelmiks-table: 数据\\DRELMIKS.WN1: exists; give --force to replace it; nothing was written\r\n"
    if status != 2 or err.decode() != wanted or os.path.getsize(os.path.join(target, DAILY)) != DAILY_SIZE:
        raise Failure(f"drelmiks-table import over files: status {status}, {err!r}; wanted 2, {wanted!r}")
    status, _, err = run(tools["windows"]("drelmiks-table") + again + ["--force"], work, env)
    for name in (DAILY, PROFILES):
        if status != 0 or not same_file(os.path.join(target, name), os.path.join(sample, name)):
            raise Failure(f"drelmiks-table import --force: status {status}, {err!r}; {name} is not the sample's")

    # A damaged table is refused with the same words.
    shutil.copytree(os.path.join(work, "tables-native"), os.path.join(work, "damaged"))
    with open(os.path.join(work, "damaged", "daily.csv"), "r+b") as f:
        f.seek(len(f.readline()) + 2)
        f.write(b"\"")
    refused = ["import", "damaged", "--out", "nowhere"]
    native = run(tools["native"]("drelmiks-table") + refused, work, env)
    if native[0] != 2:
        raise Failure(f"drelmiks-table import of a damaged table: the native tool ended with {native!r}")
    same_runs("drelmiks-table import of a damaged table", native,
              run(tools["windows"]("drelmiks-table") + refused, work, env))


def main():
    if len(sys.argv) != 5:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    if not shutil.which("wine"):
        print("skipped: wine is missing")
        return SKIP
    windows_build, native_build, out_dir, prefix = (os.path.abspath(arg) for arg in sys.argv[1:])
    os.makedirs(out_dir, exist_ok=True)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               LC_CTYPE="C.UTF-8")  # Wine reads the Unix command line as UTF-8
    env.pop("DISPLAY", None)
    tools = {"native": lambda name: [os.path.join(native_build, name)],
             "windows": lambda name: ["wine", os.path.join(windows_build, name + ".exe")]}
    sample = os.path.join(native_build, "data")
    work = tempfile.mkdtemp(prefix="drelmiks-tools-", dir=out_dir)
    try:
        check_texts(tools, work, env)
        same_bytes, pictures = check_plate(tools, work, sample, env)
        check_check(tools, work, sample, env)
        check_table(tools, work, sample, env)
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    shutil.rmtree(work)
    print("under Wine: the tools' --help and --version texts equal the native ones; drelmiks-plate.exe equals "
          f"the native tool in {len(PLATE_CASES)} option sets ({pictures} pictures, {same_bytes} of them byte for "
          f"byte), drelmiks-check.exe in {len(CHECK_CASES)} data sets, drelmiks-table.exe exports the same tables "
          "and imports them back to the sample's files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
