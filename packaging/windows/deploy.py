#!/usr/bin/env python3
"""Completes the installed Windows build in STAGE: Qt's plugins the program loads at run
time, then every DLL the executables and plugins import, found in the given folders
(the cross-built Qt, the compiler's runtime). A DLL found in none of them is Windows'
own. Strips what it copies and writes the installer's file lists (NSIS) to --files.

deploy.py STAGE --qt QT_PREFIX --search DIR... --files OUT_DIR"""

import argparse
import shutil
import subprocess
import sys
from pathlib import Path

OBJDUMP = "x86_64-w64-mingw32-objdump"
STRIP = "x86_64-w64-mingw32-strip"

# Loaded by name at run time, so no import names them: the platform integration, the
# native widget style, and the TLS backend for https addresses (Windows' Schannel).
PLUGINS = [
    "platforms/qwindows.dll",
    "styles/qwindowsvistastyle.dll",
    "tls/qschannelbackend.dll",
]

# The data server, the command beside it and what only they need; everything else
# belongs to the program.
SERVER_FILES = ["vrk-dataserver.exe", "vrk-placements.exe", "share/"]


def imports(binary: Path) -> list[str]:
    output = subprocess.run([OBJDUMP, "-p", str(binary)], check=True, capture_output=True,
                            text=True).stdout
    return [line.split("DLL Name:", 1)[1].strip() for line in output.splitlines()
            if "DLL Name:" in line]


def find(name: str, folders: list[Path]) -> Path | None:
    for folder in folders:
        for candidate in folder.iterdir():
            if candidate.name.lower() == name.lower():
                return candidate
    return None


def deploy(stage: Path, qt: Path, folders: list[Path]) -> list[str]:
    copied = []
    for plugin in PLUGINS:
        target = stage / "plugins" / plugin
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(qt / "plugins" / plugin, target)
        copied.append(str(target.relative_to(stage)))
    todo = [p for p in stage.rglob("*") if p.suffix.lower() in (".exe", ".dll")]
    seen = {p.name.lower() for p in stage.glob("*.dll")}
    system = set()
    while todo:
        binary = todo.pop()
        for name in imports(binary):
            key = name.lower()
            if key in seen or key in system:
                continue
            found = find(name, folders)
            if found is None:
                system.add(key)
                continue
            target = stage / found.name
            shutil.copy2(found, target)
            seen.add(key)
            copied.append(found.name)
            todo.append(target)
    for name in copied:
        subprocess.run([STRIP, "--strip-unneeded", str(stage / name)], check=True)
    print("system DLLs:", ", ".join(sorted(system)))
    return copied


def nsis_path(relative: Path) -> str:
    return str(relative).replace("/", "\\")


def write_lists(stage: Path, out: Path) -> None:
    out.mkdir(parents=True, exist_ok=True)
    files = sorted(p.relative_to(stage) for p in stage.rglob("*") if p.is_file())

    def is_server(path: Path) -> bool:
        text = str(path)
        return any(text == entry or (entry.endswith("/") and text.startswith(entry))
                   for entry in SERVER_FILES)

    for list_name, chosen in (("program-files.nsh", [f for f in files if not is_server(f)]),
                              ("server-files.nsh", [f for f in files if is_server(f)])):
        lines = []
        folder = None
        for path in chosen:
            if path.parent != folder:
                folder = path.parent
                lines.append(f'SetOutPath "$INSTDIR\\{nsis_path(folder)}"'
                             if str(folder) != "." else 'SetOutPath "$INSTDIR"')
            lines.append(f'File "{stage / path}"')
        (out / list_name).write_text("\n".join(lines) + "\n", encoding="utf-8")

    folders = sorted({p for f in files for p in f.parents if str(p) != "."},
                     key=lambda p: len(p.parts), reverse=True)
    lines = [f'Delete "$INSTDIR\\{nsis_path(f)}"' for f in files]
    lines += [f'RMDir "$INSTDIR\\{nsis_path(d)}"' for d in folders]
    (out / "uninstall-files.nsh").write_text("\n".join(lines) + "\n", encoding="utf-8")


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("stage", type=Path)
    parser.add_argument("--qt", type=Path, required=True)
    parser.add_argument("--search", type=Path, nargs="+", required=True)
    parser.add_argument("--files", type=Path, required=True)
    arguments = parser.parse_args()
    copied = deploy(arguments.stage, arguments.qt, arguments.search)
    print("deployed:", ", ".join(copied))
    write_lists(arguments.stage, arguments.files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
