"""The Windows installer under Wine, in a prefix of its own, on a virtual X server (the case
msi.installed of window_cases.py):
- `msiexec /i drelmiks.msi /qn` exits 0 and installs the four programs, the data set and
  README-Windows.txt into Program Files, byte for byte as built.
- The Start menu entry is a shortcut in the Programs menu: its target, arguments and working
  folder (read from the .lnk) start the installed viewer on the installed data set, with the
  program's icon.
- The viewer started as the shortcut starts it shows the language screen and the first plate
  equal to the native export tool's pictures, and its close box on the exit cell ends it with 0.
- Apps & features has one entry, with name, version, publisher and icon.
- An older version, a rebuild of this version and this installer twice, installed in turn, leave
  one entry each time, of the last; the older version over this one is refused.
- `msiexec /x` exits 0 and leaves neither the folder, the shortcut nor the entry.
The older version and the rebuild are made here, by the script that makes the installer."""
import getpass
import os
import re
import struct
import subprocess
import tempfile

import window_driver as probe
from window_driver import WINE_STEP, windows_path

HERE = os.path.dirname(os.path.abspath(__file__))

PRODUCT = "Morvenbek lysimeter viewer"
PUBLISHER = "Drelmiks maintainers"
INSTALL_FOLDER = "C:\\Program Files\\" + PRODUCT
SHORTCUT_NAME = PRODUCT + ".lnk"
# The Programs menu of all users, where Windows puts a per-machine installer's shortcut, and the
# user's, where Wine's installer puts it (it takes the user's menu even with ALLUSERS=1).
PROGRAM_MENUS = ("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\",
                 "C:\\users\\{user}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\")
PRODUCTS_KEY = "HKLM\\Software\\Classes\\Installer\\Products"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
PROGRAMS = ("drelmiks.exe", "drelmiks-plate.exe", "drelmiks-check.exe", "drelmiks-table.exe")
OLDER_VERSION = "0.0.1"


def unix_path(prefix, windows_path):
    """Where the prefix keeps a C: path."""
    drive, _, rest = windows_path.partition(":\\")
    if drive.upper() != "C":
        raise probe.Failure(f"{windows_path!r} is not on drive C:")
    return os.path.join(prefix, "drive_c", *rest.split("\\"))


# Shell links, as far as a shortcut that names a local file needs them: the header, the item ID
# list (skipped), the link info with the local base path and the strings that follow.
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def read_shell_link(data):
    """{"target", "arguments", "working folder", "icon"} of a .lnk file's bytes (None where the
    link has none)."""
    if len(data) < 0x4C or struct.unpack_from("<I", data)[0] != 0x4C or data[4:20] != LINK_CLSID:
        raise probe.Failure("the shortcut is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, at)
        if info_flags & 1:  # a local base path
            def text(offset, wide):
                start = at + offset
                if wide:
                    end = start
                    while data[end:end + 2] != b"\0\0":
                        end += 2
                    return data[start:end].decode("utf-16-le")
                return data[start:data.index(b"\0", start)].decode("latin-1")
            if header >= 0x24:
                base_wide, suffix_wide = struct.unpack_from("<2I", data, at + 28)
                target = text(base_wide, True) + (text(suffix_wide, True) if suffix_wide else "")
            else:
                target = text(base, False) + text(suffix, False)
        at += size
    strings = {}
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative path"),
                       (HAS_WORKING_DIR, "working folder"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at + 2:at + 2 + count * width]
            # Wine counts the closing NUL in.
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return {"target": target, "arguments": strings.get("arguments"),
            "working folder": strings.get("working folder"), "icon": strings.get("icon")}


def split_command_line(text):
    """The arguments of a Windows command line, split as the C run-time splits them."""
    args, current, quoted, pending, backslashes = [], "", False, False, 0
    for char in text:
        if char == "\\":
            backslashes += 1
            continue
        if char == '"':
            current += "\\" * (backslashes // 2)
            if backslashes % 2:
                current += '"'
            else:
                quoted = not quoted
            pending, backslashes = True, 0
            continue
        current += "\\" * backslashes
        backslashes = 0
        if char in " \t" and not quoted:
            if pending or current:
                args.append(current)
            current, pending = "", False
        else:
            current += char
    current += "\\" * backslashes
    if pending or current:
        args.append(current)
    return args


class Machine:
    """The Wine prefix with the X display: runs msiexec and reg in it and reads what they left."""

    def __init__(self, env, prefix, out_dir):
        self.env, self.prefix, self.out_dir = env, prefix, out_dir

    def msiexec(self, *args):
        """The exit status of msiexec with `args`; its log is kept in the output folder and its
        properties in self.properties."""
        log = os.path.join(self.out_dir, "msiexec.log")
        if os.path.exists(log):
            os.remove(log)
        result = subprocess.run(["wine", "msiexec", *args, "/L*V", windows_path(log), "/qn"], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=WINE_STEP * 2)
        with open(log, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        self.properties = dict(re.findall(r"^Property\(S\): (\w+) = (.*?)\r?$", text, re.MULTILINE))
        return result.returncode

    def registry(self, key, may_be_absent=False):
        """The keys under `key` with the product's name: [{value name: data}], one a key. A key
        that `may_be_absent` holds none when reg finds no such key."""
        # Into a file, not a pipe: Wine's background programs, started by whichever program
        # comes first, would hold a pipe open after reg has ended.
        with tempfile.TemporaryFile() as output:
            status = subprocess.run(["wine", "reg", "query", key, "/s"], env=self.env, stdout=output,
                                    stderr=subprocess.DEVNULL, timeout=WINE_STEP).returncode
            output.seek(0)
            text = output.read().decode("utf-8", "replace")
        if status == 1 and may_be_absent:
            return []
        if status != 0:
            raise probe.Failure(f"reg query {key} failed with {status}")
        keys, values = [], None
        for line in text.splitlines():
            if line.startswith("HKEY_"):
                values = {"key": line.strip()}
                keys.append(values)
            elif values is not None and (match := re.match(r"^\s+(\S+)\s+REG_\w+\s+(.*?)\s*$", line)):
                values[match.group(1)] = match.group(2)
        return [k for k in keys if PRODUCT in (k.get("DisplayName"), k.get("ProductName"))]

    def entries(self):
        """The product's entries in Apps & features."""
        return self.registry(UNINSTALL_KEY)

    def one_entry(self, version, what):
        entries = self.entries()
        if len(entries) != 1:
            found = [(product_code(e), e.get("DisplayVersion")) for e in entries]
            raise probe.Failure(f"after {what}: {len(entries)} Apps & features entries (product code, version): "
                                f"{found}")
        entry = entries[0]
        if (entry.get("DisplayVersion"), entry.get("Publisher")) != (version, PUBLISHER):
            raise probe.Failure(f"after {what}: entry {entry}, expected version {version} and publisher {PUBLISHER}")
        return entry

    def install(self, msi, what, status=0):
        got = self.msiexec("/i", windows_path(msi))
        # Wine hands on the low byte of the exit code, as a Linux process status is one byte.
        if got != status & 0xFF:
            raise probe.Failure(f"msiexec /i of {what} ended with {got}, expected {status} "
                                f"(log: {self.out_dir}/msiexec.log)")


def check_installed_files(machine, exe_dir, native, readme):
    folder = unix_path(machine.prefix, INSTALL_FOLDER)
    sources = {name: os.path.join(exe_dir, name) for name in PROGRAMS}
    sources.update({name: os.path.join(native, "data", name) for name in probe.DATA_FILES})
    sources["README-Windows.txt"] = readme
    if sorted(os.listdir(folder)) != sorted(sources):
        raise probe.Failure(f"{folder} holds {sorted(os.listdir(folder))}, expected {sorted(sources)}")
    for name, source in sources.items():
        with open(os.path.join(folder, name), "rb") as installed, open(source, "rb") as built:
            if installed.read() != built.read():
                raise probe.Failure(f"the installed {name} differs from {source}")


def shortcut(machine):
    """Where the Start menu entry is: in the Programs menu as the installer resolved it."""
    menu = machine.properties.get("ProgramMenuFolder", "")
    menus = [m.format(user=getpass.getuser()).lower() for m in PROGRAM_MENUS]
    if menu.lower() not in menus:
        raise probe.Failure(f"the installer's Programs menu is {menu!r}, not a Start menu's")
    return menu + SHORTCUT_NAME


def check_shortcut(machine):
    """The Start menu entry's link; returns it."""
    if machine.properties.get("ALLUSERS") != "1":
        raise probe.Failure(f"the installation was not per machine: ALLUSERS={machine.properties.get('ALLUSERS')!r}")
    path = unix_path(machine.prefix, shortcut(machine))
    if not os.path.isfile(path):
        raise probe.Failure(f"no Start menu entry {shortcut(machine)}")
    with open(path, "rb") as f:
        link = read_shell_link(f.read())
    wanted = {"target": INSTALL_FOLDER + "\\drelmiks.exe", "arguments": f'--data "{INSTALL_FOLDER}\\."',
              "working folder": INSTALL_FOLDER}
    got = {key: link[key] for key in wanted}
    # Windows' names ignore case; a folder may end in a backslash.
    if ({k: (v or "").lower().rstrip("\\") for k, v in got.items()}
            != {k: v.lower() for k, v in wanted.items()}):
        raise probe.Failure(f"the shortcut holds {got}, expected {wanted}")
    if split_command_line(link["arguments"]) != ["--data", INSTALL_FOLDER + "\\."]:
        raise probe.Failure(f"the shortcut's arguments {link['arguments']!r} do not name the installed folder")
    check_icon(machine, link["icon"], "the shortcut")
    return link


def check_icon(machine, location, what):
    """`location` (a path, perhaps followed by ",index") names an icon file holding a 256-pixel picture."""
    path = (location or "").split(",")[0].strip('"')
    if not path.lower().endswith(".ico") or not os.path.isfile(unix_path(machine.prefix, path)):
        raise probe.Failure(f"{what} has no icon file: {location!r}")
    with open(unix_path(machine.prefix, path), "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<3H", data)
    sizes = [data[6 + 16 * n] or 256 for n in range(count)]
    if (reserved, kind) != (0, 1) or 256 not in sizes:
        raise probe.Failure(f"{what}'s icon {path} is no icon of 256 pixels (sizes {sizes})")


def check_viewer_as_started_by(machine, display, link, plate_tool, data_dir):
    """The viewer started with the link's target, arguments and working folder: first screen and
    first plate as the export tool draws them; the close box confirms the language, and on the
    exit cell ends the run with 0."""
    with tempfile.TemporaryDirectory(prefix="drelmiks-msi-export-") as export:
        pictures = probe.export_pictures(plate_tool, data_dir, export, ["close"])
    command = ["wine", link["target"], *split_command_line(link["arguments"])]
    probe.first_screen_and_plate_by_close_box(display, machine.env, command,
                                              unix_path(machine.prefix, link["working folder"]), pictures,
                                              machine.out_dir, "msi", WINE_STEP)


def check_removed(machine, link_path, icon):
    left = [p for p in (INSTALL_FOLDER, link_path, icon) if os.path.lexists(unix_path(machine.prefix, p))]
    if left:
        raise probe.Failure(f"msiexec /x left {left}")
    for key in (UNINSTALL_KEY, PRODUCTS_KEY):
        if machine.registry(key, may_be_absent=key == PRODUCTS_KEY):
            raise probe.Failure(f"msiexec /x left the product's keys under {key}")


def product_code(entry):
    return entry["key"].rsplit("\\", 1)[-1]


def run(machine, display, msi, version, make_msi, exe_dir, native, readme, work):
    def build(version_of, name):
        path = os.path.join(work, name)
        subprocess.run(["bash", make_msi, version_of, exe_dir, native, path], check=True, timeout=WINE_STEP,
                       stdout=subprocess.DEVNULL)
        return path

    older, rebuild = build(OLDER_VERSION, "older.msi"), build(version, "rebuild.msi")
    for entry in machine.entries():  # left by a run that failed
        machine.msiexec("/x", product_code(entry))
    if machine.entries():
        raise probe.Failure(f"the prefix holds the product and it cannot be removed: {machine.entries()}")

    machine.install(older, f"version {OLDER_VERSION}")
    first = machine.one_entry(OLDER_VERSION, f"installing {OLDER_VERSION}")
    machine.install(rebuild, f"a rebuild of {version}")
    replaced = machine.one_entry(version, f"installing a rebuild of {version} over {OLDER_VERSION}")
    for what in ("over the rebuild", "a second time"):
        machine.install(msi, "drelmiks.msi")
        entry = machine.one_entry(version, f"installing drelmiks.msi {what}")
    codes = [product_code(e) for e in (first, replaced, entry)]
    if len(set(codes)) != 3:
        raise probe.Failure(f"the three installers share product codes: {codes}")
    # Apps & features shows the icon the installer registered for the product.
    products = machine.registry(PRODUCTS_KEY)
    if len(products) != 1:
        raise probe.Failure(f"{len(products)} products registered: {products}")
    icon = products[0].get("ProductIcon")
    check_icon(machine, icon, "the Apps & features entry")

    check_installed_files(machine, exe_dir, native, readme)
    link = check_shortcut(machine)
    link_path = shortcut(machine)
    check_viewer_as_started_by(machine, display, link, os.path.join(native, "drelmiks-plate"),
                               unix_path(machine.prefix, INSTALL_FOLDER))

    machine.install(older, f"version {OLDER_VERSION} over {version}", status=1603)
    if machine.properties.get("NEWER_VERSION_FOUND") != product_code(entry):
        raise probe.Failure(f"{OLDER_VERSION} was refused, but not for the newer version installed")
    if product_code(machine.one_entry(version, f"refusing {OLDER_VERSION}")) != product_code(entry):
        raise probe.Failure("the refused older version replaced the installed one")

    status = machine.msiexec("/x", windows_path(msi))
    if status != 0:
        raise probe.Failure(f"msiexec /x ended with {status}")
    check_removed(machine, link_path, icon)


def installed(target, msi, version, make_msi, build, native_build, out):
    """The case: `msi` of `version`, made by `make_msi` from the programs in the Windows build
    folder `build`, in the target's prefix; the native build gives the export tool and the data set."""
    readme = os.path.join(HERE, "..", "..", "README-Windows.txt")
    out_dir = os.path.join(out, "msi")
    os.makedirs(out_dir, exist_ok=True)
    if not os.path.isfile(msi):
        raise probe.Failure(f"{msi} was not built")
    with (tempfile.TemporaryDirectory(prefix="drelmiks-msi-") as work,
          probe.virtual_screen() as (display, display_name),
          target.session(display_name) as env):
        # No desktop entries of the shortcut in this machine's menus.
        env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
        run(Machine(env, target.prefix, out_dir), display, msi, version, make_msi, build, native_build, readme,
            work)
    return (f"under Wine: {OLDER_VERSION}, a rebuild of {version} and drelmiks.msi twice each left one "
            "Apps & features entry, with name, version, publisher and icon; the installed files equal the "
            "built ones; the Start menu shortcut starts the installed viewer on the installed data, which "
            "shows the export tool's first screen and first plate; the older version is refused; "
            "msiexec /x leaves neither folder, shortcut nor entry")
