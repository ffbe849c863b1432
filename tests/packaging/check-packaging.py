#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# check-packaging.py manpage HOST MANPAGE BUILD SOURCE
#   every option of HOST --help is in the OPTIONS of the manual page, every variable it names
#   and the platform's own are in ENVIRONMENT, the sections a user looks for are there, man
#   renders the page without a warning (read as lintian reads it), and the page names no build
#   or source folder.
# check-packaging.py desktop DESKTOP METAINFO SOURCE VERSION
#   both pass their validators (the metainfo pedantically, offline), carry the texts in every
#   language the host ships, name screenshots that are in docs/, and the metainfo's and
#   debian/changelog's newest release is VERSION.
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "RUN ACTIONS", "ENVIRONMENT", "FILES",
            "EXIT STATUS")
VARIABLES = ("CONNECTMGR_BACKEND", "CONNECTMGR_HOST_SETTINGS", "CONNECTMGR_DEVICE_BACKEND",
             "CONNECTMGR_MODEM", "DBUS_SYSTEM_BUS_ADDRESS")
DESKTOP_KEYS = ("Name", "GenericName", "Comment")
failures = []


def fail(message):
    failures.append(message)


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120, check=False, **options)


def help_options(text):
    """The option names of the lines that QCommandLineParser writes for each option."""
    options = set()
    for line in text.splitlines():
        match = re.match(r"^  (-\S.*?)(?:\s{2,}|$)", line)
        if match:
            options.update(re.findall(r"(?<![\w-])(--?[A-Za-z0-9][\w-]*)", match.group(1)))
    return options


def plain_roff(text):
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text)
    return text.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\").replace("\\&", "")


def sections(roff):
    found = {}
    current = None
    for line in roff.splitlines():
        heading = re.match(r'^\.SH\s+"?([^"]*)"?\s*$', line)
        if heading:
            current = heading.group(1).strip().upper()
            found[current] = ""
        elif current:
            found[current] += line + "\n"
    return found


def check_manpage(host, manpage, build, source):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = run([host, "--help"], env=environment)
    if result.returncode != 0:
        fail(f"{host} --help exited with {result.returncode}")
    help_text = result.stdout.decode("utf-8", "replace")
    options = help_options(help_text)
    if not {"--help", "--version", "--run"} <= options:
        fail(f"--help lists no --help, --version or --run: {sorted(options)}")
    with open(manpage, encoding="utf-8") as stream:
        roff = stream.read()
    page = sections(plain_roff(roff))
    for section in SECTIONS:
        if not page.get(section, "").strip():
            fail(f"the manual page has no section {section}")
    for option in sorted(options):
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), page.get("OPTIONS", "")):
            fail(f"option {option} of --help is not in the manual page's OPTIONS")
    named = set(re.findall(r"\$([A-Z][A-Z0-9_]+)", help_text))
    for variable in sorted(named | set(VARIABLES)):
        if variable not in page.get("ENVIRONMENT", ""):
            fail(f"{variable} is not in the manual page's ENVIRONMENT")
    for what, folder in (("build", os.path.realpath(build)), ("source", os.path.realpath(source))):
        if folder in roff or folder in plain_roff(roff):
            fail(f"the manual page names the {what} folder {folder}")
    rendered = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manpage],
                   env=dict(os.environ, MANROFFSEQ="", MANWIDTH="120"))
    if rendered.returncode != 0 or rendered.stderr.strip():
        fail("man warns about the page: " + rendered.stderr.decode("utf-8", "replace"))


def desktop_entries(path):
    entries = {}
    with open(path, encoding="utf-8") as stream:
        for line in stream.read().splitlines():
            key, separator, value = line.partition("=")
            if separator and not line.startswith("#"):
                entries[key] = value
    return entries


def shipped_languages(source):
    folder = os.path.join(source, "platform", "app", "translations")
    languages = []
    for name in sorted(os.listdir(folder)):
        match = re.match(r"^ConnectMgrHost_(\w+)\.ts$", name)
        if match and match.group(1) != "en":
            languages.append(match.group(1))
    if not languages:
        fail(f"no translations of the host in {folder}")
    return languages


def newest_changelog_version(source):
    with open(os.path.join(source, "debian", "changelog"), encoding="utf-8") as stream:
        match = re.match(r"^\S+ \(([^)]+)\)", stream.readline())
    return match.group(1) if match else None


def check_desktop(desktop, metainfo, source, version):
    result = run(["desktop-file-validate", desktop])
    if result.returncode != 0 or result.stdout.strip():
        fail("desktop-file-validate: " + result.stdout.decode("utf-8", "replace"))
    result = run(["appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo])
    issues = [line for line in result.stdout.decode("utf-8", "replace").splitlines()
              if re.match(r"^[EWIP]: ", line)]
    if result.returncode != 0 or issues:
        fail("appstreamcli validate --pedantic: " + "; ".join(issues or ["failed"]))

    languages = shipped_languages(source)
    entries = desktop_entries(desktop)
    for key in DESKTOP_KEYS:
        english = entries.get(key)
        for language in languages:
            text = entries.get(f"{key}[{language}]")
            if not text or text == english:
                fail(f"the desktop entry has no {language} text for {key}")

    root = ElementTree.parse(metainfo).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    for tag in ("name", "summary"):
        have = {element.get(lang) for element in root.findall(tag)}
        for language in languages:
            if language not in have:
                fail(f"the metainfo has no {language} <{tag}>")
    images = [image.text or "" for image in root.iter("image")]
    if not images:
        fail("the metainfo shows no screenshot")
    for url in images:
        match = re.match(r"^https://[^/]+/(docs/[\w./-]+\.png)$", url)
        path = os.path.join(source, match.group(1)) if match else None
        if not path or ".." in match.group(1) or not os.path.isfile(path):
            fail(f"screenshot {url} is not a picture in docs/")
    releases = [release.get("version") for release in root.iter("release")]
    if not releases or releases[0] != version:
        fail(f"the metainfo's newest release is {releases[:1]}, not {version}")
    if newest_changelog_version(source) != version:
        fail(f"debian/changelog's newest version is not {version}")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "manpage":
        check_manpage(*sys.argv[2:])
    elif len(sys.argv) == 6 and sys.argv[1] == "desktop":
        check_desktop(*sys.argv[2:])
    else:
        print(__doc__ or "usage: see the file's header", file=sys.stderr)
        return 2
    for message in failures:
        print(f"FAIL: {message}")
    return 1 if failures else 0


sys.exit(main())
