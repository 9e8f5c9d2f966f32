#!/usr/bin/python3
"""The Windows Installer package under Wine: its tables as msiinfo reads them
back, then installing it (msiexec /i /qn), the files, the Start menu's
shortcut and the uninstall entry it leaves, the installed program started as
the shortcut points, and uninstalling it (msiexec /x /qn), which must leave
nothing behind.

    test_msi.py --msi PACKAGE.msi --program zorbinka.exe --licence LICENSE.txt
        --icon project1.ico --version 1.0.0 --probe probe.exe --wine-root ROOT
        [--artifacts DIR] [unittest arguments]

--program and --licence are the files the package was built from.
"""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402

ARGS = None
NAME = harness.TITLE
FOLDER = "Zorbinka"
PUBLISHER = "project1 developers"
PROGRAM = "zorbinka.exe"
INSTALLED = "C:\\Program Files\\Zorbinka\\zorbinka.exe"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
PRODUCTS_KEY = "HKLM\\Software\\Classes\\Installer\\Products"


def msi_table(msi, table):
    """The rows of a table of the package as msiinfo exports them, after the
    three header lines (names, types, key)."""
    out = subprocess.run(["msiinfo", "export", str(msi), table], capture_output=True,
                         check=True, timeout=60)
    return [line.split("\t") for line in out.stdout.decode("utf-8").splitlines()[3:]]


def windows_path(path):
    """A path of this machine as Wine sees it, on its drive Z:."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


def shell_link(data):
    """The target, working folder and icon of a shell link (.lnk) file."""
    if data[:4] != b"\x4c\0\0\0":
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    position = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        position += 2 + struct.unpack_from("<H", data, position)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo: the local base path, in the system's code page
        size, _, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, position)
        if info_flags & 0x01:
            start = position + base_offset
            target = data[start:data.index(b"\0", start)].decode("cp1252")
        position += size
    strings = {}
    unicode = flags & 0x80
    for flag, name in ((0x04, "name"), (0x08, "relative_path"), (0x10, "working_dir"),
                       (0x20, "arguments"), (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, position)[0]
            position += 2
            size = count * 2 if unicode else count
            raw = data[position:position + size]
            # Wine counts the terminating NUL in; the format does not.
            strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            position += size
    return target, strings.get("working_dir"), strings.get("icon")


def registry_export(text):
    """{key: {value name: value}} of a .reg export (only string and dword
    values are decoded; others are kept as written)."""
    keys, key, pending = {}, None, ""
    for line in text.splitlines():
        if pending:
            line, pending = pending + line.strip(), ""
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            key = keys.setdefault(line[1:-1], {})
        elif key is not None and line.startswith('"') and "=" in line:
            name, _, value = line.partition('"=')
            name = name[1:]
            if value.startswith('"'):
                value = value[1:-1].replace("\\\\", "\\").replace('\\"', '"')
            elif value.startswith("dword:"):
                value = int(value[6:], 16)
            key[name] = value
    return keys


class MsiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        properties = dict(row[:2] for row in msi_table(ARGS.msi, "Property"))
        cls.product_code = properties["ProductCode"]
        cls.session = harness.WineSession(ARGS.wine_root, ARGS.probe, ARGS.artifacts)
        cls.session.open()
        cls.drive_c = ARGS.wine_root / "prefix" / "drive_c"
        # Whatever an earlier run left installed goes first.
        cls.msiexec("/x")

    @classmethod
    def tearDownClass(cls):
        cls.msiexec("/x")
        cls.session.close_session()

    @classmethod
    def msiexec(cls, action):
        return cls.session.start("msiexec", action, windows_path(ARGS.msi), "/qn",
                                 timeout=120).wait(150)

    def unix_path(self, path):
        """A path on the prefix's drive C: as a path of this machine."""
        self.assertRegex(path, r"^[Cc]:\\", "a path on drive C:")
        return self.drive_c.joinpath(*path[3:].split("\\"))

    def shortcuts(self):
        """The package's shortcuts in the Start menu's programs folders, the
        common one and the users' (Wine takes the user's even for a
        per-machine installation)."""
        programs = "Microsoft/Windows/Start Menu/Programs/" + NAME + ".lnk"
        return (sorted(self.drive_c.glob("ProgramData/" + programs)) +
                sorted(self.drive_c.glob("users/*/AppData/Roaming/" + programs)))

    def registry(self, key):
        """The key and its subkeys from `reg export`, or None when there is none."""
        with tempfile.TemporaryDirectory() as work:
            exported = pathlib.Path(work) / "key.reg"
            code = self.session.start("reg", "export", key, windows_path(exported), "/y",
                                      timeout=60).wait(90)
            if code != 0:
                return None
            return registry_export(exported.read_bytes().decode("utf-16"))

    def test_tables(self):
        properties = dict(row[:2] for row in msi_table(ARGS.msi, "Property"))
        for name, value in (("ProductName", NAME), ("ProductVersion", ARGS.version),
                            ("Manufacturer", PUBLISHER), ("ARPPRODUCTICON", "zorbinka.ico"),
                            ("ALLUSERS", "1")):
            with self.subTest(property=name):
                self.assertEqual(properties.get(name), value)
        self.assertEqual([row[:3] for row in msi_table(ARGS.msi, "Shortcut")],
                         [["StartMenu", "ProgramMenuFolder", FOLDER + "|" + NAME]])
        self.assertEqual(sorted(row[2] for row in msi_table(ARGS.msi, "File")),
                         ["LICENSE.txt", PROGRAM])
        directories = {row[0]: row[1:] for row in msi_table(ARGS.msi, "Directory")}
        self.assertEqual(directories["INSTALLDIR"], ["ProgramFiles64Folder", FOLDER])
        # A later version replaces this one: the upgrade code's products older
        # than this are found and removed.
        upgrade_code = properties["UpgradeCode"].upper()
        self.assertIn([upgrade_code, "", ARGS.version, "", "1", "", "WIX_UPGRADE_DETECTED"],
                      msi_table(ARGS.msi, "Upgrade"))
        actions = [row[0] for row in msi_table(ARGS.msi, "InstallExecuteSequence")]
        self.assertIn("RemoveExistingProducts", actions)
        # The strings above are stored in the database's code page.
        out = subprocess.run(["msiinfo", "export", str(ARGS.msi), "_ForceCodepage"],
                             capture_output=True, check=True, timeout=60)
        self.assertIn(b"\n1251\t_ForceCodepage", out.stdout)

    def test_install_start_and_uninstall(self):
        # --- install ---
        self.assertEqual(self.msiexec("/i"), 0, "msiexec /i")
        folder = self.drive_c / "Program Files" / FOLDER
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["LICENSE.txt", PROGRAM])
        self.assertEqual((folder / PROGRAM).read_bytes(), ARGS.program.read_bytes())
        self.assertEqual((folder / "LICENSE.txt").read_bytes(), ARGS.licence.read_bytes())

        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1, "one shortcut named %s: %s" % (NAME, shortcuts))
        target, working_dir, icon = shell_link(shortcuts[0].read_bytes())
        self.assertEqual(target, INSTALLED)
        self.assertEqual(working_dir.rstrip("\\"), "C:\\Program Files\\" + FOLDER)
        icon_file = self.unix_path(icon)
        self.assertEqual(icon_file.read_bytes(), ARGS.icon.read_bytes(), "the shortcut's icon")

        entry = self.registry(UNINSTALL_KEY + self.product_code)
        self.assertIsNotNone(entry, "no uninstall entry")
        values = entry[UNINSTALL_KEY.replace("HKLM", "HKEY_LOCAL_MACHINE") + self.product_code]
        for name, value in (("DisplayName", NAME), ("DisplayVersion", ARGS.version),
                            ("Publisher", PUBLISHER), ("WindowsInstaller", 1)):
            with self.subTest(value=name):
                self.assertEqual(values.get(name), value)
        # The uninstall list takes a Windows Installer product's icon from
        # the product's registration.
        products = self.registry(PRODUCTS_KEY) or {}
        icons = [v.get("ProductIcon") for v in products.values() if v.get("ProductName") == NAME]
        self.assertEqual(len(icons), 1, "one registered product named %s" % NAME)
        self.assertEqual(self.unix_path(icons[0]), icon_file)

        # --- the installed program, started as the shortcut points ---
        earlier = {w["hwnd"] for w in self.session.windows()}
        program = self.session.start(self.unix_path(target), timeout=60)
        window = self.session.wait_window(NAME, besides=earlier)
        children = sorted(window["children"], key=lambda c: c["id"])
        self.session.click_control(children[3])  # Edit1
        self.session.type("x")
        self.session.key("Return")
        box, _ = self.session.wait_box(harness.error_caption(PROGRAM))
        self.assertEqual(box["pid"], window["pid"], "the error box is the program's")
        self.session.key("Return")  # OK
        harness.wait_for(lambda: self.session.window(box["hwnd"]) is None, 5, "the box to go")
        self.assertTrue(self.session.close(window))
        self.assertEqual(program.wait(15), 0, "the exit code after WM_CLOSE")

        # --- uninstall ---
        self.assertEqual(self.msiexec("/x"), 0, "msiexec /x")
        self.assertFalse(folder.exists(), "the program's folder is left")
        self.assertEqual(self.shortcuts(), [], "shortcuts are left")
        self.assertFalse(icon_file.exists(), "the icon is left")
        self.assertIsNone(self.registry(UNINSTALL_KEY + self.product_code),
                          "the uninstall entry is left")
        products = self.registry(PRODUCTS_KEY) or {}
        self.assertEqual([k for k, v in products.items() if v.get("ProductName") == NAME], [],
                         "the product's registration is left")


def arguments(parser):
    for option in ("--msi", "--program", "--licence", "--icon"):
        parser.add_argument(option, required=True, type=harness.existing_path)
    parser.add_argument("--version", required=True)
    harness.wine.add_arguments(parser, artifacts="msi")


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase, arguments))
