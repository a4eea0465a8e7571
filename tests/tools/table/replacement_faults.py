#!/usr/bin/env python3
"""drelmiks-table under injected faults: every file-system call its import and export make in the
folder they write fails in turn, and in a second pass the process is killed at each of them.

The calls come from a first run traced with strace (-y names each descriptor's file), so the table
of points is the calls the program really makes: creating, writing, syncing, linking, renaming
and removing files, setting their modes, making the folder. Each point is the syscall's name and
its invocation number, which strace's --inject counts per syscall in the same way.

After each faulty run the folder holds the old files or the new ones, byte for byte, never a mix
and never fewer, but for a kill between the renames, which leaves its journal beside them; a
failed run leaves nothing of its own unless its message says that the journal
is left; after a kill that left a journal drelmiks-check reports the interruption; and after the
next run of the same command the folder holds the old or the new files and nothing else.

Usage: replacement_faults.py DRELMIKS-TABLE DRELMIKS-CHECK SAMPLE-DATA-DIR WORK-DIR
Exit status 77 (skipped) where strace is missing or cannot trace.
"""
import os
import re
import shutil
import subprocess
import sys

TABLE, CHECK, SAMPLE, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
RECORD_FILES = ["DRELMIKS.WN1", "DRELMIKS.WN2"]
TABLE_FILES = ["daily.csv", "profiles.csv", "datapackage.json"]
TRACED = "openat,mkdir,write,fsync,fdatasync,fchmod,link,linkat,rename,renameat,renameat2,unlink,unlinkat"
DAILY_RECORD, PROFILE_RECORD = 81, 91  # checked against the sample below

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def run(args, cwd, strace=None):
    command = (["strace", "-o", os.devnull] + strace + ["--"] if strace else []) + args
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=60)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def snapshot(folder, names):
    """The finals present in `folder`, name to bytes."""
    return {n: read(os.path.join(folder, n)) for n in names if os.path.isfile(os.path.join(folder, n))}


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def points(args, cwd, folder):
    """The calls of a traced run that touch `folder`, as (syscall, invocation number, line)."""
    trace = os.path.join(WORK, "trace.txt")
    subprocess.run(["strace", "-y", "-o", trace, "-e", "trace=" + TRACED, "--"] + args, cwd=cwd,
                   capture_output=True, timeout=60, check=False)
    counts, found = {}, []
    inside = os.path.realpath(folder)
    relative = os.path.basename(folder)
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"(\w+)\((.*)", line)
            if not m:
                continue
            name = m.group(1)
            counts[name] = counts.get(name, 0) + 1
            call = m.group(2)
            if name == "openat" and "O_CREAT" not in call:
                continue  # reads and the folder's own opening are not writes
            mentions = ("<" + inside) in call or ('"' + relative + "/") in call or ('"' + relative + '"') in call
            if mentions:
                found.append((name, counts[name], line.strip()[:110]))
    return found


def check_scenario(label, args, cwd, folder, finals, prepare):
    """Runs `args` (which write `finals` into `folder`) under each fault; `prepare` makes the old
    state and returns it."""
    old = prepare()
    done = run(args, cwd)
    if done.returncode != 0:
        fail(f"{label}: the run without faults failed: {done.stderr}")
        return 0
    new = snapshot(folder, finals)
    if sorted(new) != sorted(finals):
        fail(f"{label}: the run without faults wrote {sorted(new)}")
        return 0
    prepare()
    table = points(args, cwd, folder)
    if not table:
        fail(f"{label}: the trace shows no call into the folder")
        return 0
    kinds = {name for name, _, _ in table}
    for needed in ("write", "fsync", "rename", "unlink"):
        if needed not in kinds:
            fail(f"{label}: the trace shows no {needed} into the folder: {sorted(kinds)}")
    tried = 0
    for name, number, line in table:
        errno = "ENOSPC" if name == "write" else "EIO"
        for how, inject in (("fails", f"error={errno}"), ("killed", "signal=SIGKILL")):
            where = f"{label}: {name} #{number} {how} ({line})"
            prepare()
            faulty = run(args, cwd, ["-e", f"inject={name}:{inject}:when={number}"])
            tried += 1
            state = snapshot(folder, finals)
            left = [n for n in listing(folder) if n not in finals]
            journal = ".drelmiks-replacement" in left
            # A kill between the renames leaves some finals new: only ever beside the journal,
            # which marks the set as unfinished until the next run undoes it.
            if state != old and state != new and not (how == "killed" and journal):
                fail(f"{where}: the folder holds neither the old files nor the new ones: "
                     f"{ {n: (state.get(n) == old.get(n), state.get(n) == new.get(n)) for n in finals} }")
            if how == "fails":
                if faulty.returncode == 0 and state != new:
                    fail(f"{where}: status 0 without the new files")
                if faulty.returncode != 0 and state != old:
                    fail(f"{where}: status {faulty.returncode} with the new files in place: {faulty.stderr}")
                if faulty.returncode != 0 and "nothing was written" in faulty.stderr and \
                        (state != old or left or (not old and os.path.isdir(folder) and listing(folder))):
                    fail(f"{where}: says nothing was written, and the folder changed: {listing(folder)}")
                if journal and "is left, and the next drelmiks-table run restores" not in faulty.stderr:
                    fail(f"{where}: a journal is left and the message does not say so: {faulty.stderr}")
                if left and not journal and state != new:
                    fail(f"{where}: files of its own are left: {left}")
            else:
                if faulty.returncode != -9:
                    fail(f"{where}: the kill did not happen (status {faulty.returncode})")
                if journal:
                    check = run([CHECK, "--data", folder], cwd)
                    if check.returncode != 1 or "was interrupted" not in check.stdout:
                        fail(f"{where}: drelmiks-check does not report the interruption "
                             f"(status {check.returncode}): {check.stdout}{check.stderr}")
            # The next run puts things right, whatever it then does.
            after = run(args, cwd)
            state = snapshot(folder, finals)
            if state != old and state != new:
                fail(f"{where}: after the next run the folder holds neither the old nor the new files")
            if journal and "was interrupted; undone" not in after.stderr:
                fail(f"{where}: the next run does not say that it undid the replacement: {after.stderr}")
            left = [n for n in listing(folder) if n not in finals]
            if left:
                fail(f"{where}: after the next run files of the program's own are left: {left}")
    print(f"{label}: {len(table)} calls, {tried} faulty runs")
    return tried


def main():
    try:
        probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired):
        print("strace is missing; skipped")
        return 77
    if probe.returncode != 0:
        print("strace cannot trace here; skipped: " + probe.stderr.decode(errors="replace"))
        return 77

    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    daily, profiles = read(os.path.join(SAMPLE, "DRELMIKS.WN1")), read(os.path.join(SAMPLE, "DRELMIKS.WN2"))
    assert len(daily) % DAILY_RECORD == 0 and len(profiles) % PROFILE_RECORD == 0, "record sizes"
    # The new set: a few hundred records of the sample; the old one: fewer, so that the two differ.
    sets = {"new": (daily[:400 * DAILY_RECORD], profiles[:200 * PROFILE_RECORD]),
            "old": (daily[:300 * DAILY_RECORD], profiles[:100 * PROFILE_RECORD])}
    for name, (d, p) in sets.items():
        folder = os.path.join(WORK, "data-" + name)
        os.makedirs(folder)
        for file, contents in zip(RECORD_FILES, (d, p)):
            with open(os.path.join(folder, file), "wb") as f:
                f.write(contents)
        if run([TABLE, "export", "--data", folder, "--out", os.path.join(WORK, "tables-" + name)], WORK).returncode:
            fail(f"the {name} set cannot be exported")
            return 1

    def fresh(folder, source=None):
        def prepare():
            shutil.rmtree(os.path.join(WORK, folder), ignore_errors=True)
            if source:
                shutil.copytree(os.path.join(WORK, source), os.path.join(WORK, folder))
            return snapshot(os.path.join(WORK, folder), RECORD_FILES + TABLE_FILES)
        return prepare

    tried = 0
    tried += check_scenario("import into a new folder", [TABLE, "import", "tables-new", "--out", "out"], WORK,
                            os.path.join(WORK, "out"), RECORD_FILES, fresh("out"))
    tried += check_scenario("import --force over an old pair",
                            [TABLE, "import", "tables-new", "--out", "out", "--force"], WORK,
                            os.path.join(WORK, "out"), RECORD_FILES, fresh("out", "data-old"))
    tried += check_scenario("export over old tables", [TABLE, "export", "--data", "data-new", "--out", "tables"],
                            WORK, os.path.join(WORK, "tables"), TABLE_FILES, fresh("tables", "tables-old"))
    print(f"{tried} faulty runs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
