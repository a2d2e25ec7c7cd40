/*
 * Checks that a compiled gettext catalogue's header, string tables and hash table all lie within
 * the given bytes, returning an empty string when they do and a message otherwise. The magic
 * number, read in both byte orders, decides how every later word is read. MoReader only borrows
 * the byte array for the length of the check. Its word() reads without a bounds check, so each
 * read is guarded first, either by holds() or by the header-size test.
 */
#include "i18n/MoFileCheck.h"

#include <QtEndian>

namespace ombrel::i18n {

namespace {

constexpr quint32 moMagic = 0x950412de;

class MoReader {
public:
    MoReader(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool holds(quint64 offset, quint64 length) const {
        // Tests the offset first so that size minus offset cannot wrap, and the quint64 arguments
        // keep offset plus length from overflowing: with 100 bytes, offset 96 and length 8 fail
        // because only 4 bytes are left.
        return offset <= quint64(bytes_.size()) && length <= quint64(bytes_.size()) - offset;
    }

    // The word at `offset`; the caller has checked that it lies within the file.
    quint32 word(quint64 offset) const {
        const uchar* at = reinterpret_cast<const uchar*>(bytes_.constData()) + offset;
        return bigEndian_ ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }

    // A string table of `count` entries (length, offset) at `table`, each string followed by its
    // terminating zero within the file.
    bool stringsWithin(quint32 table, quint32 count) const {
        // Each entry is two words, 8 bytes, and count times 8 fits in quint64 even for the largest
        // count.
        if (!holds(table, quint64(count) * 8)) {
            return false;
        }
        for (quint32 entry = 0; entry < count; ++entry) {
            const quint64 length = word(table + quint64(entry) * 8);
            const quint64 offset = word(table + quint64(entry) * 8 + 4);
            // The length excludes the terminating zero, so length 5 at offset 40 needs bytes 40 to
            // 45, and byte 45 must be zero.
            if (!holds(offset, length + 1) || bytes_.at(qsizetype(offset + length)) != '\0') {
                return false;
            }
        }
        return true;
    }

private:
    const QByteArray& bytes_;
    bool bigEndian_;
};

} // namespace

QString moFileDefect(const QByteArray& bytes) {
    constexpr qsizetype headerSize = 28;
    // Seven header words of 4 bytes each; the reads at offsets 8 to 24 below rely on this.
    if (bytes.size() < headerSize) {
        return QStringLiteral("The file is too short for a compiled catalogue.");
    }
    const uchar* start = reinterpret_cast<const uchar*>(bytes.constData());
    bool bigEndian = false;
    if (qFromLittleEndian<quint32>(start) != moMagic) {
        if (qFromBigEndian<quint32>(start) != moMagic) {
            return QStringLiteral("The file is no compiled gettext catalogue.");
        }
        bigEndian = true;
    }
    const MoReader mo(bytes, bigEndian);
    // Header layout: entry count at 8, original texts table at 12, translations table at 16, hash
    // size at 20, hash table offset at 24.
    const quint32 count = mo.word(8);
    const quint32 texts = mo.word(12);
    const quint32 translations = mo.word(16);
    const quint32 hashSize = mo.word(20);
    const quint32 hashTable = mo.word(24);
    if (!mo.stringsWithin(texts, count) || !mo.stringsWithin(translations, count)) {
        return QStringLiteral("The catalogue's texts reach beyond the end of the file.");
    }
    // A hash size of zero means the catalogue has no hash table to check.
    if (hashSize != 0) {
        if (!mo.holds(hashTable, quint64(hashSize) * 4)) {
            return QStringLiteral("The catalogue's hash table reaches beyond the end of the file.");
        }
        for (quint32 slot = 0; slot < hashSize; ++slot) {
            // A slot holds an entry's number plus one, or zero when empty.
            if (mo.word(hashTable + quint64(slot) * 4) > count) {
                return QStringLiteral("The catalogue's hash table names a text it does not have.");
            }
        }
    }
    return {};
}

} // namespace ombrel::i18n
