// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

// A shared library's headers as they lie in its file, read without loading it: what the file
// must hold for the dynamic loader to map it, the libraries it needs, where a loaded address's
// bytes lie in the file. Only shared libraries of this host's word size are read; the dynamic
// loader refuses any other file from its first bytes, before it maps anything.
class ElfImage
{
public:
    explicit ElfImage(const QByteArray& bytes);

    // The file begins like a shared library of this host's word size (or is too short to
    // tell it from one): an ELF file of the host's class whose type, if present, is ET_DYN.
    bool isNative() const;
    // How many bytes the headers say the file holds: the ELF header, the program and section
    // header tables and every segment's bytes. More than the file's size for a cut file.
    quint64 describedSize() const;
    // The DT_NEEDED names, in order; false when the dynamic section or its string table does
    // not lie whole inside the file.
    bool neededLibraries(QStringList* names) const;
    // Offset in the file of the byte that a segment loads at this address (relative to the
    // load base), or -1 when no segment loads one from the file there.
    qint64 fileOffset(quint64 address) const;

private:
    QByteArray m_bytes;
};
