#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# What help2man reads as "connectmgr-host --help" and "--version": the built host's own answer,
# as the installed host gives it. The host runs from the build folder, so the defaults it names
# (the module beside the binary, the user's configuration folder) are mapped to the installed
# folders and to "~", and every option's description is joined into one line, so that a path
# the host wrapped keeps together. Configured through the environment, since help2man passes
# nothing but the option:
#   CONNECTMGR_MAN_HOST         the built host
#   CONNECTMGR_MAN_MAP          build=installed pairs separated by "|", the most specific first
import os
import re
import subprocess
import sys

MAX_OUTPUT = 256 * 1024
FAKE_HOME = "/~"
# The width of a line that QCommandLineParser broke inside a word, as it does with a long path:
# such a line continues without a space.
HARD_BREAK_WIDTH = 80


def fail(message):
    print(f"help-for-manpage: {message}", file=sys.stderr)
    sys.exit(1)


def run_host(host, option):
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(("CONNECTMGR_", "XDG_", "DBUS_"))}
    environment.update(HOME=FAKE_HOME, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen",
                       ASAN_OPTIONS="detect_leaks=0")
    try:
        result = subprocess.run(["connectmgr-host", option], executable=host,
                                env=environment, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60, check=False)
    except (OSError, subprocess.TimeoutExpired) as error:
        fail(f"{host} {option}: {error}")
    if result.returncode != 0:
        fail(f"{host} {option} exited with {result.returncode}: "
             f"{result.stderr.decode('utf-8', 'replace')}")
    if len(result.stdout) > MAX_OUTPUT:
        fail(f"{host} {option}: more than {MAX_OUTPUT} bytes")
    try:
        return result.stdout.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(f"{host} {option}: {error}")


def join_descriptions(text):
    """In a block such as "Options:", a line indented deeper than an option continues it."""
    lines = []
    in_block = False
    physical = ""
    for line in text.splitlines():
        previous, physical = physical, line
        if not line.strip():
            in_block = False
        elif not line.startswith(" ") and line.rstrip().endswith(":"):
            in_block = True
        elif in_block and lines and line.startswith("   "):
            part = line.strip()
            hard_break = len(previous) >= HARD_BREAK_WIDTH and not previous.endswith(" ")
            glue = "" if hard_break or part[:1] in (")", ".", ",", ";") else " "
            lines[-1] = lines[-1].rstrip() + glue + part
            continue
        lines.append(line)
    return "\n".join(lines) + "\n"


def installed_view(text, mapping):
    for built, installed in mapping:
        text = text.replace(built, installed)
    return text.replace(FAKE_HOME + "/", "~/")


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("--help", "--version"):
        fail("usage: help-for-manpage.py --help|--version")
    host = os.environ.get("CONNECTMGR_MAN_HOST", "")
    if not os.access(host, os.X_OK):
        fail(f"CONNECTMGR_MAN_HOST names no program: '{host}'")
    mapping = []
    for pair in os.environ.get("CONNECTMGR_MAN_MAP", "").split("|"):
        built, separator, installed = pair.partition("=")
        if separator and built:
            mapping.append((built, installed))
    text = run_host(host, sys.argv[1])
    if sys.argv[1] == "--help":
        text = join_descriptions(text)
    sys.stdout.write(installed_view(text, mapping))


main()
