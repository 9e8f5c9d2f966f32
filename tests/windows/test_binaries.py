#!/usr/bin/python3
"""What the Windows executables carry, read off the files without running them.

    test_binaries.py --objdump OBJDUMP --ico resources/project1.ico --version 1.0.0
        --imports A.exe B.exe ... --resources W.exe ... --hardened P.exe ...
        [unittest arguments]

Imports (read with pefile): every executable imports system DLLs only (the C
and C++ run-times, winpthreads and the stack protector's libssp are linked
in). Hardening: each of them asks for ASLR with 64-bit addresses and for DEP
in its PE header (pefile), and the --hardened ones (not stripped: read by
their symbols, with objdump) carry the stack protector and
_FORTIFY_SOURCE's checks. Resources: the icon group MAINICON with the six
images of project1.ico and the manifest asking for the common controls
6.0.0.0 and asInvoker (both extracted with wrestool), and the version
information (pefile).
"""

import pathlib
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402

ARGS = None
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll", "uxtheme.dll",
               "comdlg32.dll", "imm32.dll", "version.dll", "ntdll.dll"}
ICON_SIZES = [256, 128, 64, 48, 32, 16]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Bits of the PE optional header's DllCharacteristics.
DLL_CHARACTERISTICS = {"high_entropy_aslr": 0x20, "aslr": 0x40, "dep": 0x100}
# Symbols the hardening flags bring in, and what each stands for.
HARDENING_SYMBOLS = {"stack_protector": "__stack_chk_fail",
                     "stack_protector_guard": "__stack_chk_guard",
                     "fortify_source": "__chk_fail"}


def wrestool(exe, *args):
    return subprocess.run(["wrestool", "-x", *args, exe], check=True, capture_output=True,
                          timeout=60).stdout


def ico_images(data):
    """(width, height, bits per pixel, image bytes) of each image of an .ico file."""
    _, kind, count = struct.unpack_from("<HHH", data)
    if kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((w or 256, h or 256, bpp, data[offset:offset + size]))
    return images


def portable_executable(exe, *directories):
    """The pefile reading of an executable, with the data directories named
    (e.g. "IMPORT", "RESOURCE") parsed."""
    pe = pefile.PE(str(exe), fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_" + name] for name in directories])
    return pe


class ImportsTest(unittest.TestCase):
    def test_only_system_dlls(self):
        for exe in ARGS.imports:
            with self.subTest(exe=exe):
                pe = portable_executable(exe, "IMPORT")
                dlls = {entry.dll.decode("ascii").lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
                self.assertIn("kernel32.dll", dlls)
                self.assertEqual(dlls - SYSTEM_DLLS, set(), "DLLs a bare Windows does not have")


class HardeningTest(unittest.TestCase):
    def test_aslr_and_dep(self):
        for exe in dict.fromkeys(ARGS.imports + ARGS.hardened):
            characteristics = portable_executable(exe).OPTIONAL_HEADER.DllCharacteristics
            for name, bit in DLL_CHARACTERISTICS.items():
                with self.subTest(exe=exe, flag=name):
                    self.assertTrue(characteristics & bit, "DllCharacteristics %#x" %
                                    characteristics)

    def test_stack_protector_and_fortify_source(self):
        for exe in ARGS.hardened:
            dump = subprocess.run([ARGS.objdump, "-t", exe], check=True, capture_output=True,
                                  text=True, timeout=60).stdout
            symbols = {line.split()[-1] for line in dump.splitlines() if line.strip()}
            for name, symbol in HARDENING_SYMBOLS.items():
                with self.subTest(exe=exe, hardening=name):
                    self.assertTrue(symbol in symbols, "no symbol %s" % symbol)


class ResourcesTest(unittest.TestCase):
    def test_icon_group_holds_the_six_images_of_the_icon_file(self):
        with open(ARGS.ico, "rb") as f:
            expected = ico_images(f.read())
        for exe in ARGS.resources:
            with self.subTest(exe=exe):
                images = ico_images(wrestool(exe, "--type=14", "--name=MAINICON"))
                self.assertEqual([(w, h) for w, h, _, _ in images],
                                 [(s, s) for s in ICON_SIZES])
                self.assertEqual({bpp for _, _, bpp, _ in images}, {32})
                self.assertTrue(images[0][3].startswith(PNG_SIGNATURE),
                                "the 256 px image is stored as PNG")
                self.assertEqual([i[3] for i in images], [i[3] for i in expected])

    def test_manifest_asks_for_common_controls_6_and_as_invoker(self):
        ns = {"a1": "urn:schemas-microsoft-com:asm.v1", "a3": "urn:schemas-microsoft-com:asm.v3"}
        for exe in ARGS.resources:
            with self.subTest(exe=exe):
                root = ElementTree.fromstring(wrestool(exe, "--type=24", "--name=1", "--raw"))
                identity = root.find("a1:dependency/a1:dependentAssembly/a1:assemblyIdentity", ns)
                self.assertEqual(identity.get("name"), "Microsoft.Windows.Common-Controls")
                self.assertEqual(identity.get("version"), "6.0.0.0")
                self.assertEqual(identity.get("publicKeyToken"), "6595b64144ccf1df")
                level = root.find(".//a3:requestedExecutionLevel", ns)
                self.assertEqual(level.get("level"), "asInvoker")
                self.assertEqual(level.get("uiAccess"), "false")

    def test_manifest_asks_for_per_monitor_dpi_awareness(self):
        settings = {"a3": "urn:schemas-microsoft-com:asm.v3",
                    "s5": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                    "s16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        for exe in ARGS.resources:
            with self.subTest(exe=exe):
                root = ElementTree.fromstring(wrestool(exe, "--type=24", "--name=1", "--raw"))
                windows = root.find("a3:application/a3:windowsSettings", settings)
                self.assertIsNotNone(windows, "no windowsSettings")
                self.assertEqual(windows.findtext("s5:dpiAware", namespaces=settings), "true/pm")
                self.assertEqual(
                    [v.strip() for v in
                     windows.findtext("s16:dpiAwareness", namespaces=settings).split(",")],
                    ["PerMonitorV2", "PerMonitor"])

    def test_version_information(self):
        major, minor, patch = (int(n) for n in ARGS.version.split("."))
        for exe in ARGS.resources:
            with self.subTest(exe=exe):
                pe = portable_executable(exe, "RESOURCE")
                self.assertEqual([info.Key for info in pe.VS_VERSIONINFO], [b"VS_VERSION_INFO"])
                fixed = pe.VS_FIXEDFILEINFO[0]
                self.assertEqual(fixed.Signature, 0xFEEF04BD)
                self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                                 (major << 16 | minor, patch << 16))
                self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                                 (major << 16 | minor, patch << 16))
                blocks = {block.Key: block for block in pe.FileInfo[0]}
                table = blocks[b"StringFileInfo"].StringTable[0]
                strings = {k.decode("utf-8"): v.decode("utf-8") for k, v in table.entries.items()}
                self.assertEqual(strings.get("ProductName"), "Зорбинка")
                self.assertEqual(strings.get("FileDescription"), "Зорбинка")
                self.assertEqual(strings.get("OriginalFilename"), "project1.exe")
                self.assertEqual(strings.get("InternalName"), "project1")
                self.assertEqual(strings.get("FileVersion"), ARGS.version)
                self.assertEqual(strings.get("ProductVersion"), ARGS.version)
                # The string table's language and code page are those of Translation.
                language, codepage = (int(n, 16) for n in
                                      blocks[b"VarFileInfo"].Var[0].entry[b"Translation"].split())
                self.assertEqual(table.LangID.decode("ascii").upper(),
                                 "%04X%04X" % (language, codepage))
                self.assertEqual(codepage, 1200)

    def test_every_resource_is_in_the_language_of_the_version_information(self):
        for exe in ARGS.resources:
            pe = portable_executable(exe, "RESOURCE")
            blocks = {block.Key: block for block in pe.FileInfo[0]}
            language, _ = (int(n, 16) for n in
                           blocks[b"VarFileInfo"].Var[0].entry[b"Translation"].split())
            self.assertEqual(language, 0x0419, "Russian")
            for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
                for name in kind.directory.entries:
                    for entry in name.directory.entries:
                        with self.subTest(exe=exe, type=kind.id, name=str(name.name or name.id)):
                            self.assertEqual(entry.id, language)


def arguments(parser):
    parser.add_argument("--ico", required=True, type=harness.existing_path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--imports", nargs="+", required=True, type=harness.existing_path)
    parser.add_argument("--resources", nargs="+", required=True, type=harness.existing_path)
    parser.add_argument("--hardened", nargs="+", required=True, type=harness.existing_path)


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase, arguments))
