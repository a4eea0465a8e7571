#!/usr/bin/env python3
"""A GoogleTest program started once for all its tests, each test still its own CTest test: a
start per test costs a process each, hundreds of them for a program's tests one by one, which
under Wine are process trees and under the sanitizers slow starts.

  gtest_once.py list TESTS_FILE RESULTS FIXTURE [--wine PREFIX] [--names-start TEXT] [--shards N]
                -- COMMAND...
      runs COMMAND --gtest_list_tests (under Wine: the program under its emulator, in the Wine
      prefix PREFIX, made ready first by wine_prefix.py without a persistent server) and writes
      TESTS_FILE, a CTest script with one test per case, named TEXT followed by the case's name,
      that reports the case from RESULTS and requires the fixture FIXTURE (the run below); when
      the program lists nothing, one test that fails with the reason. With N shards, the case
      is reported from the results of whichever of the N runs ran it (shard_results).
  gtest_once.py run RESULTS [--wine] -- COMMAND...
      runs COMMAND with every test, its output as it comes, and keeps the results as JSON in
      RESULTS and each case's outcome in a file of RESULTS.cases, which its test prints. Fails
      only when the program left no whole results (it crashed or hung) or failed outside any
      test: a failed test is reported by its own CTest test.
  gtest_once.py case RESULTS NAME
      prints NAME's outcome, and its failures, from RESULTS; exits 0 when it passed, 77 when
      it was skipped, 1 when it failed or did not run.

Under Wine, a start of COMMAND that ends before the program's main printed its first line is Wine
failing to start it, not a fault of the program: it is started again, up to STARTS times in all,
saying so."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import wine_prefix  # noqa: E402

SKIPPED = 77
STARTS = 3
# What GoogleTest's main prints before anything else: a program that printed it has started.
STARTED = b"Running main() from"


def bracket(text):
    """`text` as a CMake bracket argument."""
    equals = "="
    while f"]{equals}]" in text:
        equals += "="
    return f"[{equals}[{text}]{equals}]"


def start(command, args, timeout, wine):
    """Runs `command` with its standard output and error in files, not pipes: a Wine server that
    the program starts outlives it and would hold a pipe open for seconds. Returns (status,
    output, errors) of the first start of the program `command` with `args` that got as far as its
    main (under Wine), or of the last."""
    for attempt in range(1, (STARTS if wine else 1) + 1):
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run(command + args, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                    timeout=timeout).returncode
            out.seek(0)
            err.seek(0)
            output, errors = out.read(), err.read()
        if not wine or STARTED in output or attempt == STARTS:
            return status, output.decode("utf-8", "replace"), errors.decode("utf-8", "replace")
        print(f"Wine did not start {os.path.basename(command[-1])} (status {status}, "
              f"{errors.decode('utf-8', 'replace').strip()!r}); starting it again", flush=True)


def list_tests(command, wine):
    """The program's tests as (suite, name) pairs, in its own order."""
    status, output, errors = start(command, ["--gtest_list_tests"], 300, wine)
    if status != 0:
        raise RuntimeError(f"{' '.join(command)} --gtest_list_tests ended with status {status}:\n"
                           f"{output}{errors}")
    tests = []
    suite = None
    for line in output.replace("\r\n", "\n").split("\n"):
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip().removesuffix(".")
        elif suite is not None:
            tests.append((suite, line.split("#")[0].strip()))
    if not tests:
        raise RuntimeError(f"{' '.join(command)} lists no tests:\n{output}")
    return tests


def shard_results(results, shard, shards):
    """The results of run `shard` (from 0) of `shards`: RESULTS itself when there is one run."""
    if shards == 1:
        return results
    return f"{results.removesuffix('.json')}.shard{shard}.json"


def case_file(results, name):
    """The file of RESULTS.cases that holds the outcome of the case `name`."""
    return os.path.join(results + ".cases", name.replace("%", "%25").replace("/", "%2F"))


# A case's test prints its file, the first of those given that exists, whose first line is the
# exit status; no file, no run.
REPORT = ('name=$1; shift; for file; do if [ -f "$file" ]; then tail -n +2 "$file"; exit "$(head -n 1 "$file")"; fi; '
          'done; echo "$name is not among the results of the program\'s runs: it changed since its tests were listed"; '
          'exit 1')


def write_tests_file(tests_file, results, fixture, options, command):
    python = bracket(sys.executable)
    names_start = options.get("--names-start", "")
    shards = int(options.get("--shards", "1"))
    lines = []
    listed = True
    try:
        if "--wine" in options:
            wine_prefix.make_ready(options["--wine"], persistent=False)
        for suite, name in list_tests(command, "--wine" in options):
            full = f"{suite}.{name}"
            test = bracket(names_start + full)
            files = " ".join(bracket(case_file(shard_results(results, shard, shards), full))
                             for shard in range(shards))
            lines.append(f"add_test({test} sh -c {bracket(REPORT)} sh {bracket(full)} {files})")
            lines.append(f"set_tests_properties({test} PROPERTIES FIXTURES_REQUIRED {bracket(fixture)} "
                         f"SKIP_RETURN_CODE {SKIPPED} TIMEOUT 60)")
            if suite.startswith("DISABLED_") or name.startswith("DISABLED_"):
                lines.append(f"set_tests_properties({test} PROPERTIES DISABLED TRUE)")
    except (OSError, RuntimeError, subprocess.SubprocessError) as error:
        listed = False
        test = bracket(f"{names_start}{fixture}.ListsItsTests")
        lines = [f"add_test({test} {python} -c {bracket('import sys; sys.exit(sys.argv[1])')} {bracket(str(error))})"]
    temporary = tests_file + ".new"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    if not listed:
        os.utime(temporary, (0, 0))  # older than the program: the next CTest run lists again
    os.replace(temporary, tests_file)


def load(results):
    with open(results, encoding="utf-8", errors="replace") as file:
        return json.load(file)


def cases(report):
    for suite in report.get("testsuites", []):
        for case in suite.get("testsuite", []):
            yield f"{suite['name']}.{case['name']}", case


def outcome(name, case):
    """(exit status, text) of one case of the results."""
    failures = case.get("failures", [])
    lines = [failure.get("failure", "").replace("\r\n", "\n").rstrip() for failure in failures]
    if failures:
        return 1, "\n".join(lines + [f"[  FAILED  ] {name} ({case.get('time', '?')})"])
    if case.get("result") == "SKIPPED":
        return SKIPPED, f"[  SKIPPED ] {name}"
    if case.get("status") != "RUN" or case.get("result") != "COMPLETED":
        return 1, f"{name} did not run: status {case.get('status')}, result {case.get('result')}"
    return 0, f"[       OK ] {name} ({case.get('time', '?')})"


def write_case_files(results, report):
    folder = results + ".cases"
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, case in cases(report):
        status, text = outcome(name, case)
        with open(case_file(results, name), "w", encoding="utf-8") as out:
            out.write(f"{status}\n{text}\n")


def run(results, command, wine):
    # A crash must not leave the results of an earlier run for the tests to report.
    for old in (results, results + ".partial"):
        if os.path.exists(old):
            os.remove(old)
    shutil.rmtree(results + ".cases", ignore_errors=True)
    partial = results + ".partial"
    # Relative to the working folder: a Windows program takes no Unix path for absolute.
    output = os.path.relpath(partial)
    status, printed, errors = start(command, [f"--gtest_output=json:{output}"], None, wine)
    sys.stdout.write(printed)
    sys.stdout.write(errors)
    sys.stdout.flush()
    try:
        report = load(partial)
    except (OSError, ValueError) as error:
        print(f"The program ended with status {status} and left no results ({error})")
        return 1
    failed = [name for name, case in cases(report) if case.get("failures")]
    # A failure outside every test (in a global set-up, say) belongs to no test that reports it.
    outside = [case for name, case in cases(report) if name.startswith("NonTestSuiteFailure.") and case.get("failures")]
    for case in outside:
        for failure in case["failures"]:
            print(failure.get("failure", "").rstrip())
    if outside:
        print("The program failed outside its tests")
        return 1
    if status != 0 and not failed:
        print(f"The program ended with status {status}, yet none of its tests failed")
        return 1
    if status == 0 and failed:
        print(f"The program ended with status 0, yet {len(failed)} of its tests failed")
        return 1
    write_case_files(results, report)
    os.replace(partial, results)
    print(f"{report.get('tests', 0)} tests ran in one start of the program; {len(failed)} failed")
    return 0


def report_case(results, wanted):
    try:
        report = load(results)
    except (OSError, ValueError) as error:
        print(f"No results of the program's run: {error}")
        return 1
    for name, case in cases(report):
        if name == wanted:
            status, text = outcome(name, case)
            print(text)
            return status
    print(f"{wanted} is not among the program's results: the program changed since its tests were listed")
    return 1


def main(argv):
    if len(argv) >= 2 and argv[0] == "case" and len(argv) == 3:
        return report_case(argv[1], argv[2])
    if "--" in argv:
        split = argv.index("--")
        args, command = argv[:split], argv[split + 1:]
        if args[:1] == ["list"] and len(args) >= 4 and command:
            options, rest = {}, args[4:]
            while len(rest) >= 2 and rest[0] in ("--wine", "--names-start", "--shards"):
                options[rest[0]] = rest[1]
                rest = rest[2:]
            if not rest:
                write_tests_file(*args[1:4], options, command)
                return 0
        if args[:1] == ["run"] and len(args) in (2, 3) and args[2:] in ([], ["--wine"]) and command:
            return run(args[1], command, args[2:] == ["--wine"])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
