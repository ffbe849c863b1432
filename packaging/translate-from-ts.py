#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Adds the host's translations of the desktop texts (context "ConnectMgrHostDesktop" of its .ts
# files) to the desktop entry or the AppStream metainfo, so that both say what the host ships:
#   translate-from-ts.py desktop|metainfo TEMPLATE OUTPUT HOST_TS...
# The language is the file name's suffix (ConnectMgrHost_de.ts: de); the English file is the
# source language and adds nothing. A text without a finished translation stops the build.
import re
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape, unescape

CONTEXT = "ConnectMgrHostDesktop"
DESKTOP_KEYS = ("Name", "GenericName", "Comment")
METAINFO_TAGS = ("name", "summary")
MAX_TS_BYTES = 4 * 1024 * 1024


def fail(message):
    print(f"translate-from-ts: {message}", file=sys.stderr)
    sys.exit(1)


def language_of(path):
    match = re.search(r"_([a-z]{2}(?:_[A-Z]{2})?)\.ts$", path)
    if not match:
        fail(f"{path}: no language in the file name")
    return match.group(1)


def read_texts(path):
    """The finished translations of the desktop context: source -> translation."""
    with open(path, "rb") as stream:
        data = stream.read(MAX_TS_BYTES + 1)
    if len(data) > MAX_TS_BYTES:
        fail(f"{path}: larger than {MAX_TS_BYTES} bytes")
    try:
        root = ElementTree.fromstring(data.decode("utf-8"))
    except (UnicodeDecodeError, ElementTree.ParseError) as error:
        fail(f"{path}: {error}")
    texts = {}
    for context in root.iter("context"):
        if context.findtext("name") != CONTEXT:
            continue
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            text = translation.text or ""
            if not text.strip() or any(ord(c) < 0x20 for c in text):
                fail(f"{path}: the translation of '{source}' is empty or has control characters")
            texts[source] = text
    return texts


def translation(catalogues, language, source, where):
    text = catalogues[language].get(source)
    if text is None:
        fail(f"{where}: no finished {language} translation of '{source}' in context {CONTEXT}")
    return text


def desktop(lines, catalogues):
    def value(text):
        return text.replace("\\", "\\\\")

    out = []
    for line in lines:
        out.append(line)
        key, _, source = line.partition("=")
        if key in DESKTOP_KEYS:
            for language in sorted(catalogues):
                text = translation(catalogues, language, source, f"{key}=")
                out.append(f"{key}[{language}]={value(text)}")
    return out


def metainfo(lines, catalogues):
    pattern = re.compile(r"^(\s*)<(%s)>([^<]*)</\2>$" % "|".join(METAINFO_TAGS))
    out = []
    for line in lines:
        out.append(line)
        match = pattern.match(line)
        if not match:
            continue
        indent, tag, source = match.group(1), match.group(2), unescape(match.group(3))
        for language in sorted(catalogues):
            text = translation(catalogues, language, source, f"<{tag}>")
            out.append(f'{indent}<{tag} xml:lang="{language}">{escape(text)}</{tag}>')
    return out


def main():
    if len(sys.argv) < 5 or sys.argv[1] not in ("desktop", "metainfo"):
        fail("usage: translate-from-ts.py desktop|metainfo TEMPLATE OUTPUT HOST_TS...")
    kind, template, output = sys.argv[1:4]
    catalogues = {}
    for path in sys.argv[4:]:
        language = language_of(path)
        if language != "en":
            catalogues[language] = read_texts(path)
    with open(template, encoding="utf-8") as stream:
        lines = stream.read().splitlines()
    lines = desktop(lines, catalogues) if kind == "desktop" else metainfo(lines, catalogues)
    with open(output, "w", encoding="utf-8") as stream:
        stream.write("\n".join(lines) + "\n")


main()
