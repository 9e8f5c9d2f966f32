#!/usr/bin/python3
"""What the Windows executables carry, read off the files without running them.

    test_binaries.py --objdump OBJDUMP --ico resources/project1.ico --version 1.0.0
        --imports A.exe B.exe ... --resources W.exe ... --hardened P.exe ...
        [unittest arguments]

Imports: every executable imports system DLLs only (the C and C++ run-times,
winpthreads and the stack protector's libssp are linked in). Hardening: each
of them asks for ASLR with 64-bit addresses and for DEP in its PE header, and
the --hardened ones (not stripped: read by their symbols) carry the stack
protector and _FORTIFY_SOURCE's checks. Resources (read with wrestool): the icon group
MAINICON with the six images of project1.ico, the manifest asking for the
common controls 6.0.0.0 and asInvoker, and the version information.
"""

import argparse
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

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


def version_blocks(data, offset=0):
    """Parses a VS_VERSIONINFO tree: (key, value bytes, value is text, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    position = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[position:position + value_size]
    position = (position + value_size + 3) & ~3
    children = []
    while position < end:
        child, child_end = version_blocks(data, position)
        children.append(child)
        position = (child_end + 3) & ~3
    return (key, value, kind == 1, children), end


class ImportsTest(unittest.TestCase):
    def test_only_system_dlls(self):
        for exe in ARGS.imports:
            with self.subTest(exe=exe):
                dump = subprocess.run([ARGS.objdump, "-p", exe], check=True, capture_output=True,
                                      text=True, timeout=60).stdout
                dlls = {line.split(":", 1)[1].strip().lower()
                        for line in dump.splitlines() if "DLL Name:" in line}
                self.assertIn("kernel32.dll", dlls)
                self.assertEqual(dlls - SYSTEM_DLLS, set(), "DLLs a bare Windows does not have")


def dll_characteristics(exe):
    """DllCharacteristics of a PE32+ image's optional header."""
    with open(exe, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{exe}: not a PE image")
    optional = pe + 4 + 20
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError(f"{exe}: not a PE32+ image")
    return struct.unpack_from("<H", data, optional + 70)[0]


class HardeningTest(unittest.TestCase):
    def test_aslr_and_dep(self):
        for exe in dict.fromkeys(ARGS.imports + ARGS.hardened):
            characteristics = dll_characteristics(exe)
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

    def test_version_information(self):
        major, minor, patch = (int(n) for n in ARGS.version.split("."))
        for exe in ARGS.resources:
            with self.subTest(exe=exe):
                (key, fixed, _, children), _ = version_blocks(
                    wrestool(exe, "--type=16", "--raw"))
                self.assertEqual(key, "VS_VERSION_INFO")
                signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from(
                    "<IIIIII", fixed)
                self.assertEqual(signature, 0xFEEF04BD)
                self.assertEqual((file_ms, file_ls), (major << 16 | minor, patch << 16))
                self.assertEqual((product_ms, product_ls), (major << 16 | minor, patch << 16))
                string_info = next(c for c in children if c[0] == "StringFileInfo")
                table = string_info[3][0]
                strings = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in table[3]}
                self.assertEqual(strings.get("ProductName"), "Зорбинка")
                self.assertEqual(strings.get("FileDescription"), "Зорбинка")
                self.assertEqual(strings.get("OriginalFilename"), "project1.exe")
                self.assertEqual(strings.get("InternalName"), "project1")
                self.assertEqual(strings.get("FileVersion"), ARGS.version)
                self.assertEqual(strings.get("ProductVersion"), ARGS.version)
                # The string table's language and code page are those of Translation.
                var_info = next(c for c in children if c[0] == "VarFileInfo")
                language, codepage = struct.unpack_from("<HH", var_info[3][0][1])
                self.assertEqual(table[0].upper(), "%04X%04X" % (language, codepage))
                self.assertEqual(codepage, 1200)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--ico", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--imports", nargs="+", required=True)
    parser.add_argument("--resources", nargs="+", required=True)
    parser.add_argument("--hardened", nargs="+", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
