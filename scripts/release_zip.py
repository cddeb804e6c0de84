#!/usr/bin/env python3
"""Packs one edition's release zip: the program, README.txt and LICENSES.txt.

The same program and texts give the same zip, byte for byte: the entries come in a fixed
order, each dated SOURCE_DATE_EPOCH (the last commit's time), marked as made on Windows
with the plain "archive" attribute, and compressed at one fixed level. The texts get
Windows line ends.

Usage: release_zip.py --edition main|portable --arch win32|win64 --program EXE
                      --service URL --out ZIP|FOLDER
Prints the zip's path.
"""
import argparse
import os
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
RELEASE_TEXTS = os.path.join(HERE, "..", "resources", "release")

EDITIONS = {
    "main": {"name": "Quillborne", "version": "6.0.001"},
    "portable": {"name": "quillborne_portable", "version": "4.2.5.001"},
}
ARCHES = {"win32": "32-bit", "win64": "64-bit"}

# The run-time libraries a program links statically (cmake/windows.cmake links with -static),
# each with the Debian package whose copyright file holds its licence.
LINKED_IN = [
    ("mingw-w64 run-time (C run-time start-up, libmingwex, winpthreads)",
     "/usr/share/doc/mingw-w64-common/copyright"),
    ("GCC run-time libraries (libstdc++, libgcc), GPL 3 with the GCC Runtime Library Exception",
     "/usr/share/doc/gcc-mingw-w64-base/copyright"),
]

WINDOWS_ARCHIVE_ATTRIBUTE = 0x20


def zip_name(edition, arch):
    e = EDITIONS[edition]
    return "%s-%s-%s.zip" % (e["name"].lower(), e["version"], arch)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def readme(edition, arch, service):
    e = EDITIONS[edition]
    with open(os.path.join(RELEASE_TEXTS, "README-%s.txt" % e["name"]), encoding="utf-8") as f:
        template = f.read()
    text = (template.replace("@VERSION@", e["version"]).replace("@ARCH@", ARCHES[arch])
            .replace("@SERVICE@", service))
    lines = text.split("\n")
    lines[1] = "=" * len(lines[0])  # the title's underline, as long as the title
    return crlf("\n".join(lines))


def licences():
    parts = ["Libraries built into the program\n", "================================\n\n",
             "The program is linked statically with the following run-time libraries. Their\n",
             "licences follow, each as its Debian package states it.\n\n"]
    for what, _ in LINKED_IN:
        parts.append("- %s\n" % what)
    for what, path in LINKED_IN:
        with open(path, encoding="utf-8") as f:
            body = f.read()
        parts.append("\n\n%s\n%s\n\n%s" % (what, "-" * len(what), body))
    return crlf("".join(parts))


def entry(name, epoch):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(epoch)[:6])
    info.create_system = 0  # made on Windows: no Unix owner or mode bits
    info.external_attr = WINDOWS_ARCHIVE_ATTRIBUTE
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def pack(out, program, texts, epoch):
    with open(program, "rb") as f:
        exe = f.read()
    members = [(os.path.basename(program), exe)] + [(n, t.encode("utf-8")) for n, t in texts]
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in members:
            z.writestr(entry(name, epoch), data, compresslevel=9)
    os.replace(tmp, out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--edition", choices=sorted(EDITIONS), required=True)
    parser.add_argument("--arch", choices=sorted(ARCHES), required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--out", required=True, help="the zip to write, or a folder for it")
    args = parser.parse_args()
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    epoch = max(epoch, 315532800)  # a zip cannot date anything before 1980
    out = args.out
    if os.path.isdir(out):
        out = os.path.join(out, zip_name(args.edition, args.arch))
    texts = [("README.txt", readme(args.edition, args.arch, args.service)),
             ("LICENSES.txt", licences())]
    pack(out, args.program, texts, epoch)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
