// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ElfImage.h"

#include <QList>

#include <cstring>
#include <elf.h>
#include <limits>
#include <link.h>

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using DynamicEntry = ElfW(Dyn);

// Reads an ELF file held in memory without loading it: whether it is a shared object of this
// process's word size, how many bytes its headers call for, and which libraries it names as
// needed. Offsets and sizes come from the file itself, so structures are copied out through
// readAt, which checks bounds, and sums that could wrap go through endOf. programHeaders feeds the
// size calculation, the dynamic section walk and the mapping from addresses to file offsets.
const unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// A copy of the structure at this offset; false when it does not lie whole inside the bytes.
template <typename T>
bool readAt(const QByteArray& bytes, quint64 offset, T* value)
{
    const quint64 size = quint64(bytes.size());
    // The first test keeps size - offset from wrapping below zero, and comparing against the rest
    // avoids a sum that could overflow. With 100 bytes and offset 90, a structure of 16 does not
    // fit in the remaining 10.
    if (offset > size || sizeof(T) > size - offset)
        return false;
    // Copying works at any offset, whereas a cast pointer would need the structure's alignment.
    std::memcpy(value, bytes.constData() + offset, sizeof(T));
    return true;
}

// offset + length, or the largest value when that does not fit.
quint64 endOf(quint64 offset, quint64 length)
{
    quint64 end = 0;
    // The largest value acts as "beyond any file": readAt refuses it, and describedSize then
    // exceeds the real size.
    return __builtin_add_overflow(offset, length, &end) ? std::numeric_limits<quint64>::max()
                                                         : end;
}

// The program headers that lie inside the file.
QList<ProgramHeader> programHeaders(const QByteArray& bytes)
{
    QList<ProgramHeader> headers;
    Header header;
    // Entries are read at a stride of sizeof(ProgramHeader), so a file stating another entry size
    // yields an empty list.
    if (!readAt(bytes, 0, &header) || header.e_phentsize != sizeof(ProgramHeader))
        return headers;
    for (quint64 i = 0; i < header.e_phnum; ++i) {
        ProgramHeader entry;
        if (!readAt(bytes, endOf(header.e_phoff, i * sizeof(ProgramHeader)), &entry))
            break;
        headers.append(entry);
    }
    return headers;
}

} // namespace

ElfImage::ElfImage(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

bool ElfImage::isNative() const
{
    if (m_bytes.size() <= EI_CLASS || std::memcmp(m_bytes.constData(), ELFMAG, SELFMAG) != 0
        || static_cast<unsigned char>(m_bytes.at(EI_CLASS)) != kNativeClass)
        return false;
    Header header;
    // A file cut off inside its header still passes here; describedSize then returns the full
    // header's size, which is more than the file has.
    return !readAt(m_bytes, 0, &header) || header.e_type == ET_DYN;
}

// The largest end among the header, both tables and the segments' file contents. For example, 9
// program headers of 56 bytes at offset 64 reach to 64 + 504 = 568.
quint64 ElfImage::describedSize() const
{
    Header header;
    if (!readAt(m_bytes, 0, &header))
        return sizeof(Header);
    quint64 size = sizeof(Header);
    size = qMax(size, endOf(header.e_phoff, quint64(header.e_phnum) * header.e_phentsize));
    // With more sections than the header can count, e_shnum is 0 and the table still exists.
    const quint64 sections = qMax<quint64>(header.e_shnum, header.e_shoff ? 1 : 0);
    size = qMax(size, endOf(header.e_shoff, sections * header.e_shentsize));
    // Uses p_filesz, not p_memsz, since memory filled with zeros at load time takes no room in the
    // file.
    for (const ProgramHeader& segment : programHeaders(m_bytes))
        size = qMax(size, endOf(segment.p_offset, segment.p_filesz));
    return size;
}

// Names are valid only when this returns true; after a failure the list may be unchanged or hold
// just the first few.
bool ElfImage::neededLibraries(QStringList* names) const
{
    QList<quint64> needed;
    quint64 stringTable = 0;
    quint64 stringTableSize = 0;
    bool dynamicFound = false;
    for (const ProgramHeader& segment : programHeaders(m_bytes)) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        dynamicFound = true;
        for (quint64 at = 0; at + sizeof(DynamicEntry) <= segment.p_filesz;
             at += sizeof(DynamicEntry)) {
            DynamicEntry entry;
            if (!readAt(m_bytes, segment.p_offset + at, &entry))
                return false;
            if (entry.d_tag == DT_NULL)
                break;
            // The entries come in no fixed order, so name offsets are collected first and resolved
            // once the string table is known.
            if (entry.d_tag == DT_NEEDED)
                needed.append(entry.d_un.d_val);
            else if (entry.d_tag == DT_STRTAB)
                stringTable = entry.d_un.d_ptr;
            else if (entry.d_tag == DT_STRSZ)
                stringTableSize = entry.d_un.d_val;
        }
    }
    // No dynamic segment is a failure, while one without needed entries succeeds with an empty
    // list.
    if (!dynamicFound)
        return false;
    // DT_STRTAB holds a memory address, which must be mapped to a place in the file. With nothing
    // needed the lookup is skipped, so an unmapped table does no harm.
    const qint64 tableOffset = needed.isEmpty() ? 0 : fileOffset(stringTable);
    if (tableOffset < 0 || endOf(quint64(tableOffset), stringTableSize) > quint64(m_bytes.size()))
        return false;
    names->clear();
    for (quint64 name : needed) {
        // Keeps the start inside the table and the subtraction below from wrapping.
        if (name >= stringTableSize)
            return false;
        const char* start = m_bytes.constData() + tableOffset + name;
        // The search ends with the table: in one of 100 bytes, a name at 90 has 10 bytes to find
        // its terminator in.
        const void* end = std::memchr(start, '\0', stringTableSize - name);
        if (!end)
            return false;
        names->append(QString::fromUtf8(start, int(static_cast<const char*>(end) - start)));
    }
    return true;
}

// An address 0x1010 in a segment with p_vaddr 0x1000 and p_offset 0x400 gives 0x410. Addresses
// past p_filesz have no bytes in the file and give -1, as do those outside the loaded segments.
qint64 ElfImage::fileOffset(quint64 address) const
{
    for (const ProgramHeader& segment : programHeaders(m_bytes)) {
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr
            && address - segment.p_vaddr < segment.p_filesz)
            return qint64(segment.p_offset + (address - segment.p_vaddr));
    }
    return -1;
}
