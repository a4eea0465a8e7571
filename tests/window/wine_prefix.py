#!/usr/bin/env python3
"""A Wine prefix made ready for the tests' programs, the same way wherever the tests run Wine:
the Windows unit tests' prefix (Wine.MakePrefix, and the listing of a program's tests before
it), the window cases' and the installer's prefixes (window_driver.wine_session).

- A Wine server that an earlier run left in the prefix is ended, not waited for: a run that was
  interrupted leaves its persistent server, which never ends by itself.
- A prefix whose first boot never finished (an interrupted run, again) is removed and booted
  afresh: only a boot that finished leaves the mark MADE in it.
- With `persistent`, a server of our own then stays up until `end_server`, so that each program
  starts at once; started before anything else in the prefix would start one, it holds none of
  the test's output pipes. `services` starts Wine's own background programs too, for the same
  reason.

usage: wine_prefix.py PREFIX
    makes PREFIX ready with a persistent server and Wine's background programs running."""
import os
import shutil
import subprocess
import sys

MADE = ".drelmiks-boot-finished"  # written once the prefix's first boot has finished
STEP = 60  # seconds for one Wine command; a first boot takes three


def wine_environment(prefix, base=None):
    """The environment (the caller's, or `base`) that runs Wine in `prefix`, quietly."""
    env = dict(os.environ if base is None else base)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def _wine(command, env, timeout=STEP, check=True):
    return subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout, check=check)


def end_server(env):
    """Ends the Wine server of the environment's prefix, if one runs, and waits until it is gone."""
    if os.path.isdir(env["WINEPREFIX"]):
        _wine(["wineserver", "-k"], env, check=False)
        _wine(["wineserver", "-w"], env, check=False)


def make_ready(prefix, base_env=None, persistent=True, services=False, like=None):
    """Makes `prefix` ready as the module says; returns the environment that runs Wine in it. A
    prefix to be made is copied from `like`, a prefix made ready whose server has ended, when one
    is given: a copy takes seconds where a first boot takes many."""
    env = wine_environment(prefix, base_env)
    end_server(env)
    if not os.path.exists(os.path.join(prefix, MADE)):
        shutil.rmtree(prefix, ignore_errors=True)
        if like is not None and os.path.exists(os.path.join(like, MADE)):
            # Its links are relative or lead out of it (the Unix root, the home folder): the copy
            # stands alone.
            shutil.copytree(like, prefix, symlinks=True)
        else:
            os.makedirs(prefix)
            _wine(["wineboot", "-i"], env, timeout=STEP * 3)
        # The server writes the registry out when it ends: only then is the boot whole.
        _wine(["wineserver", "-w"], env)
        with open(os.path.join(prefix, MADE), "w", encoding="utf-8"):
            pass
    if persistent:
        _wine(["wineserver", "-p"], env)
        if services:
            _wine(["wineboot"], env)
    return env


def main(argv):
    if len(argv) != 1:
        print(__doc__.split("\n\nusage: ", 1)[-1], file=sys.stderr)
        return 2
    try:
        make_ready(os.path.abspath(argv[0]), services=True)
    except (OSError, subprocess.SubprocessError) as error:
        print(f"Wine cannot start in {argv[0]}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
