/*
 * Reads a version note from an ELF file. ElfSections checks the identification and file header,
 * loads the section header table and the section-name table, and returns the bytes of the section
 * with the wanted name. The constructor splits that note into lines, takes the first
 * ProductVersion= and FileVersion= values, and parses the latter into four 16-bit numbers;
 * fileVersion then fills %d placeholders with them. Any failure leaves the object without version
 * info.
 */
#include "platform/FileVersionInfo.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <optional>

namespace ombrel {
namespace {

constexpr char noteSectionName[] = ".ombrel_version";

// Caps on what is read, so a damaged header cannot make us allocate the size of the disk.
constexpr quint64 maxSectionHeaderTable = 16 * 1024 * 1024;
constexpr quint64 maxNameTable = 16 * 1024 * 1024;
constexpr quint64 maxNote = 64 * 1024;

// The section type whose contents take no bytes in the file, so there is nothing to read for it.
constexpr quint32 sectionTypeNoBits = 8;
// A name-table index of this value means the real index is in the first section header's link
// field.
constexpr quint16 sectionIndexExtended = 0xffff;

// Reads a range of a file, only when it lies wholly inside the file.
std::optional<QByteArray> readRange(QFile& file, quint64 offset, quint64 size, quint64 cap) {
    const quint64 fileSize = static_cast<quint64>(file.size());
    // Ordered so no sum can overflow: offset is checked against the file size first, then size
    // against what remains; in a 100-byte file, offset 90 with size 20 fails because 20 > 10.
    if (size > cap || offset > fileSize || size > fileSize - offset) {
        return std::nullopt;
    }
    if (!file.seek(static_cast<qint64>(offset))) {
        return std::nullopt;
    }
    QByteArray bytes = file.read(static_cast<qint64>(size));
    if (static_cast<quint64>(bytes.size()) != size) {
        return std::nullopt;
    }
    return bytes;
}

// Fixed-width fields of either byte order, read from a buffer the caller has checked is long
// enough.
class FieldReader {
public:
    explicit FieldReader(bool bigEndian) : bigEndian_(bigEndian) {}

    // Builds the value most significant byte first; for little endian the index runs from width-1
    // down, so bytes 34 12 with width 2 give 0x1234.
    quint64 read(const QByteArray& bytes, qsizetype offset, int width) const {
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = bigEndian_ ? i : width - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
        }
        return value;
    }

private:
    bool bigEndian_;
};

// Where the fields of the file header and of a section header are, per ELF class.
struct ElfLayout {
    int addressWidth;           // 4 or 8
    qsizetype fileHeaderSize;   // bytes of the file header we read
    qsizetype shoffAt;          // e_shoff
    qsizetype shentsizeAt;      // e_shentsize, then e_shnum and e_shstrndx follow
    qsizetype sectionHeaderMin; // bytes of a section header we read
    qsizetype shOffsetAt;       // sh_offset, followed by sh_size
    qsizetype shLinkAt;         // sh_link
};

// ELF offsets per class; e_shnum and e_shstrndx are read at shentsizeAt + 2 and + 4.
constexpr ElfLayout elf32{4, 52, 0x20, 0x2e, 40, 0x10, 0x18};
constexpr ElfLayout elf64{8, 64, 0x28, 0x3a, 64, 0x18, 0x28};

struct SectionHeader {
    quint32 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

class ElfSections {
public:
    // Reads the section header table and the table of section names; leaves the object empty
    // when anything is out of place.
    explicit ElfSections(QFile& file) : file_(file) { load(); }

    // Only the first section with a matching name counts; a NOBITS match, or a range outside the
    // file or over 64 KiB, gives nothing without searching further.
    std::optional<QByteArray> sectionNamed(const char* wanted) const {
        for (const SectionHeader& section : sections_) {
            if (nameAt(section.name) == wanted) {
                if (section.type == sectionTypeNoBits) {
                    return std::nullopt;
                }
                return readRange(file_, section.offset, section.size, maxNote);
            }
        }
        return std::nullopt;
    }

private:
    void load() {
        // The identification must start with 0x7f "ELF"; byte 4 is the class (1 = 32-bit, 2 =
        // 64-bit) and byte 5 the byte order (1 = little, 2 = big endian).
        const std::optional<QByteArray> ident = readRange(file_, 0, 16, 16);
        if (!ident || !ident->startsWith("\x7f"
                                         "ELF")) {
            return;
        }
        const char elfClass = ident->at(4);
        const char byteOrder = ident->at(5);
        if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2)) {
            return;
        }
        layout_ = elfClass == 1 ? elf32 : elf64;
        fields_ = FieldReader(byteOrder == 2);
        const std::optional<QByteArray> header =
            readRange(file_, 0, layout_.fileHeaderSize, layout_.fileHeaderSize);
        if (!header) {
            return;
        }
        const quint64 tableOffset = field(*header, layout_.shoffAt, layout_.addressWidth);
        const quint64 entrySize = field(*header, layout_.shentsizeAt, 2);
        quint64 count = field(*header, layout_.shentsizeAt + 2, 2);
        quint64 namesIndex = field(*header, layout_.shentsizeAt + 4, 2);
        // A zero table offset means there are no section headers; an entry smaller than the
        // layout's minimum would let parseSectionHeader read past each entry.
        if (tableOffset == 0 || entrySize < static_cast<quint64>(layout_.sectionHeaderMin)) {
            return;
        }
        // Files with very many sections keep the real count and name-table index in the first
        // section header.
        if (count == 0 || namesIndex == sectionIndexExtended) {
            const std::optional<SectionHeader> first = readSectionHeader(tableOffset, entrySize);
            if (!first) {
                return;
            }
            if (count == 0) {
                count = first->size;
            }
            if (namesIndex == sectionIndexExtended) {
                namesIndex = first->link;
            }
        }
        // Caps count * entrySize at 16 MiB, with the division keeping the product from
        // overflowing, and makes namesIndex a valid entry; entrySize 64 allows at most 262144
        // sections.
        if (count == 0 || count > maxSectionHeaderTable / entrySize || namesIndex >= count) {
            return;
        }
        const std::optional<QByteArray> table =
            readRange(file_, tableOffset, count * entrySize, maxSectionHeaderTable);
        if (!table) {
            return;
        }
        QList<SectionHeader> sections;
        sections.reserve(static_cast<qsizetype>(count));
        for (quint64 i = 0; i < count; ++i) {
            sections << parseSectionHeader(*table, static_cast<qsizetype>(i * entrySize));
        }
        const SectionHeader& namesSection = sections[static_cast<qsizetype>(namesIndex)];
        if (namesSection.type == sectionTypeNoBits) {
            return;
        }
        const std::optional<QByteArray> names =
            readRange(file_, namesSection.offset, namesSection.size, maxNameTable);
        if (!names) {
            return;
        }
        // Sections are stored only once the names have loaded, so sectionNamed sees both or
        // neither.
        names_ = *names;
        sections_ = sections;
    }

    quint64 field(const QByteArray& bytes, qsizetype offset, int width) const {
        return fields_.read(bytes, offset, width);
    }

    SectionHeader parseSectionHeader(const QByteArray& bytes, qsizetype at) const {
        SectionHeader section;
        section.name = static_cast<quint32>(field(bytes, at, 4));
        section.type = static_cast<quint32>(field(bytes, at + 4, 4));
        section.offset = field(bytes, at + layout_.shOffsetAt, layout_.addressWidth);
        section.size =
            field(bytes, at + layout_.shOffsetAt + layout_.addressWidth, layout_.addressWidth);
        section.link = static_cast<quint32>(field(bytes, at + layout_.shLinkAt, 4));
        return section;
    }

    std::optional<SectionHeader> readSectionHeader(quint64 offset, quint64 entrySize) const {
        const std::optional<QByteArray> bytes =
            readRange(file_, offset, entrySize, maxSectionHeaderTable);
        if (!bytes) {
            return std::nullopt;
        }
        return parseSectionHeader(*bytes, 0);
    }

    // A name runs from its offset to the next NUL; one that runs off the table is no name.
    QByteArray nameAt(quint32 offset) const {
        // An offset at or past the end, such as 10 in a 10-byte table, gives an empty name, which
        // never matches the non-empty name being searched for.
        if (offset >= static_cast<quint64>(names_.size())) {
            return {};
        }
        const qsizetype end = names_.indexOf('\0', offset);
        if (end < 0) {
            return {};
        }
        return names_.mid(offset, end - offset);
    }

    QFile& file_;
    ElfLayout layout_ = elf64;
    FieldReader fields_{false};
    QList<SectionHeader> sections_;
    QByteArray names_;
};

std::optional<FileVersionInfo::Numbers> parseFileVersion(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    FileVersionInfo::Numbers numbers{};
    for (qsizetype i = 0; i < 4; ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part.size() > 5 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const uint value = part.toUInt();
        if (value > 0xffff) {
            return std::nullopt;
        }
        numbers[static_cast<size_t>(i)] = static_cast<std::uint16_t>(value);
    }
    return numbers;
}

} // namespace

FileVersionInfo::FileVersionInfo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const std::optional<QByteArray> note = ElfSections(file).sectionNamed(noteSectionName);
    if (!note) {
        return;
    }
    // The note is NUL-terminated; should two notes ever be merged into one section, the first
    // value of each kind counts.
    std::optional<QByteArray> productVersion;
    std::optional<Numbers> numbers;
    const QByteArray productKey = "ProductVersion=";
    const QByteArray fileKey = "FileVersion=";
    // NULs become line breaks, so NUL-terminated entries split like text lines; a trailing CR is
    // dropped from each line.
    for (QByteArray line : QByteArray(*note).replace('\0', '\n').split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!productVersion && line.startsWith(productKey)) {
            productVersion = line.mid(productKey.size());
        } else if (!numbers && line.startsWith(fileKey)) {
            numbers = parseFileVersion(line.mid(fileKey.size()));
            // A malformed first FileVersion ends construction without version info, even when a
            // ProductVersion was found; later FileVersion lines are never looked at.
            if (!numbers) {
                return;
            }
        }
    }
    if (!numbers) {
        return;
    }
    hasVersionInfo_ = true;
    numbers_ = *numbers;
    // ProductVersion is optional; without it the product version stays empty.
    productVersion_ = QString::fromUtf8(productVersion.value_or(QByteArray()));
}

// Copies the format, turning each %d into the next of the four numbers and %% into a single %. A
// fifth %d or any other % sequence stays literal, so "%d.%d.%d" gives "1.2.30" for 1.2.30.4.
QString FileVersionInfo::fileVersion(QStringView format) const {
    if (!hasVersionInfo_) {
        return {};
    }
    QString text;
    size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u'd' && next < numbers_.size()) {
                text += QString::number(numbers_[next++]);
                ++i;
                continue;
            }
            if (format[i + 1] == u'%') {
                text += u'%';
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

} // namespace ombrel
