/*
 * Tests FileVersionInfo, which reads ProductVersion and FileVersion lines from an ELF section
 * named .ombrel_version. Notes are made with objcopy, from plain text into objects of all four ELF
 * class and byte-order combinations, or by adding the section to an existing program, so the test
 * files come from a separate tool. FileVersion must be exactly four dot-separated numbers, each no
 * greater than 65535, or no version is reported at all. Truncated or damaged files must give
 * either no version or the note the file held.
 */
#include "platform/FileVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The product version may be free text; the file version must be four numbers.
const QByteArray customNote = "ProductVersion=1.5.10.1 beta\nFileVersion=1.5.10.2\n";

class FileVersionInfoTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Returns the path even when opening failed, after recording the failure; the file is closed
    // when the QFile goes out of scope.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readFile(const QString& name) {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // binutils reads and writes ELF files independently of the reader under test.
    static void objcopy(const QStringList& arguments) {
        QProcess process;
        process.start("objcopy", arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // An ELF object holding nothing but the note, in the given BFD target.
    QString noteObject(const QString& target, const QByteArray& note) const {
        const QString text = writeFile("note-" + target + ".txt", note);
        const QString object = path("note-" + target + ".o");
        // -I binary wraps the text in a .data section, which is renamed to the section the reader
        // looks for; the target is part of the name so several objects can share the folder.
        objcopy({"-I", "binary", "-O", target, "--rename-section", ".data=.ombrel_version", text,
                 object});
        return object;
    }

    QTemporaryDir dir;
};

TEST_F(FileVersionInfoTest, ReadsTheNoteOfOurOwnProgram) {
    const QString program = OMBREL_PROGRAM_DIR "/ombrel-cli";
    const QString dumped = path("dumped-note");
    // With no output file objcopy rewrites its input in place, which would change the program
    // under the feet of the other tests that read it: the copy goes to the temporary folder.
    objcopy({"--dump-section", ".ombrel_version=" + dumped, program, path("program-copy")});
    QByteArray expectedProduct;
    QByteArray expectedFile;
    // NUL padding in the dumped section is turned into line breaks. 15 and 12 are the lengths of
    // the prefixes ProductVersion= and FileVersion=.
    for (const QByteArray& line : readFile(dumped).replace('\0', '\n').split('\n')) {
        if (line.startsWith("ProductVersion=")) {
            expectedProduct = line.mid(15);
        } else if (line.startsWith("FileVersion=")) {
            expectedFile = line.mid(12);
        }
    }
    ASSERT_FALSE(expectedFile.isEmpty());

    const FileVersionInfo info(program);
    EXPECT_TRUE(info.hasVersionInfo());
    EXPECT_EQ(info.productVersion(), QString::fromUtf8(expectedProduct));
    EXPECT_EQ(info.fileVersion(), QString::fromUtf8(expectedFile));
    EXPECT_EQ(info.fileVersion(FileVersionInfo::threeNumbers),
              QString::fromUtf8(expectedFile.left(expectedFile.lastIndexOf('.'))));
}

TEST_F(FileVersionInfoTest, ReadsTheNoteInEveryElfClassAndByteOrder) {
    QStringList files;
    for (const char* target : {"elf32-little", "elf32-big", "elf64-little", "elf64-big"}) {
        files << noteObject(target, customNote);
    }
    // A whole program of someone else's with our note added.
    const QString program = path("true-with-note");
    // /bin/true stands for a fully linked executable with other sections around the note, unlike
    // the bare objects.
    objcopy({"--add-section", ".ombrel_version=" + writeFile("note.txt", customNote), "/bin/true",
             program});
    files << program;

    for (const QString& file : files) {
        const FileVersionInfo info(file);
        EXPECT_TRUE(info.hasVersionInfo()) << file.toStdString();
        EXPECT_EQ(info.productVersion(), "1.5.10.1 beta") << file.toStdString();
        EXPECT_EQ(info.fileVersionNumbers(), (FileVersionInfo::Numbers{1, 5, 10, 2}))
            << file.toStdString();
    }
}

TEST_F(FileVersionInfoTest, FormatsTheFourNumbersWithTheGivenFormat) {
    // 65535 checks the largest allowed component and 0 a zero component.
    const FileVersionInfo info(
        noteObject("elf64-little", "ProductVersion=x\nFileVersion=65535.0.7.12\n"));
    // %% gives one percent sign, and a fifth %d, having no number left, is kept as written.
    const struct {
        QStringView format;
        QString expected;
    } cases[] = {
        {FileVersionInfo::fourNumbers, "65535.0.7.12"},
        {FileVersionInfo::threeNumbers, "65535.0.7"},
        {u"v%d-%d 100%%", "v65535-0 100%"},
        {u"%d.%d.%d.%d.%d", "65535.0.7.12.%d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.fileVersion(c.format), c.expected);
    }
}

TEST_F(FileVersionInfoTest, HasNoVersionWithoutAReadableNote) {
    // Cases: a program without the section, a missing path, a non-ELF file holding the right
    // lines, an empty file, a folder, then notes with three numbers, a component of 65536, a
    // non-digit component and no FileVersion line.
    const QString cases[] = {
        "/bin/sh",
        path("missing"),
        writeFile("text.txt", "ProductVersion=1.0\nFileVersion=1.0.0.0\n"),
        writeFile("empty", ""),
        dir.path(),
        noteObject("elf64-little", "ProductVersion=1.0\nFileVersion=1.2.3\n"),
        noteObject("elf32-big", "ProductVersion=1.0\nFileVersion=1.2.3.65536\n"),
        noteObject("elf32-little", "ProductVersion=1.0\nFileVersion=1.2.x.4\n"),
        noteObject("elf64-big", "ProductVersion=1.0 only\n"),
    };
    for (const QString& file : cases) {
        const FileVersionInfo info(file);
        EXPECT_FALSE(info.hasVersionInfo()) << file.toStdString();
        EXPECT_EQ(info.productVersion(), "") << file.toStdString();
        EXPECT_EQ(info.fileVersion(), "") << file.toStdString();
        EXPECT_EQ(info.fileVersion(FileVersionInfo::threeNumbers), "") << file.toStdString();
        // When reading fails, all four numbers stay zero.
        EXPECT_EQ(info.fileVersionNumbers(), (FileVersionInfo::Numbers{0, 0, 0, 0}));
    }
}

TEST_F(FileVersionInfoTest, TruncatedProgramHasNoVersion) {
    const QByteArray program = readFile(OMBREL_PROGRAM_DIR "/ombrel-cli");
    ASSERT_TRUE(FileVersionInfo(OMBREL_PROGRAM_DIR "/ombrel-cli").hasVersionInfo());
    // The section header table sits at the end of the file, so every cut loses it.
    for (qsizetype length : {qsizetype(4), qsizetype(16), qsizetype(52), qsizetype(64),
                             qsizetype(4096), program.size() / 2, program.size() - 1}) {
        const FileVersionInfo info(writeFile("cut", program.left(length)));
        EXPECT_FALSE(info.hasVersionInfo()) << length;
    }
}

// Offsets of the 64-bit little-endian layout, for damaging one field at a time.
struct Elf64Offsets {
    // Offsets from the ELF64 standard: e_shoff, e_shentsize, e_shnum and e_shstrndx in the file
    // header; sh_name, sh_type, sh_offset and sh_size in a section header.
    static constexpr qsizetype shoff = 0x28, shentsize = 0x3a, shnum = 0x3c, shstrndx = 0x3e;
    static constexpr qsizetype shName = 0x00, shType = 0x04, shOffset = 0x18, shSize = 0x20;
};

template <typename T> void poke(QByteArray& bytes, qsizetype at, T value) {
    // Fails the test instead of writing past the buffer when the field would run off its end.
    ASSERT_LE(at + qsizetype(sizeof(T)), bytes.size());
    qToLittleEndian(value, bytes.data() + at);
}

TEST_F(FileVersionInfoTest, DamagedHeadersGiveNoVersionInsteadOfReadingOutOfBounds) {
    const QByteArray good = readFile(noteObject("elf64-little", customNote));
    ASSERT_TRUE(FileVersionInfo(path("note-elf64-little.o")).hasVersionInfo());
    // Reads e_shoff from the good object to find the section header table.
    const qsizetype table = qsizetype(qFromLittleEndian<quint64>(good.constData() + 0x28));
    const qsizetype note = table + 64; // section 1 is the note, as objcopy lays it out

    using O = Elf64Offsets;
    // Each damage alone must make reading fail. They include offsets and sizes past the file or
    // wrapping 64 bits, where an sh_offset of 2^64-5 plus any size over 4 wraps. Also: a one-byte
    // entry size, too many sections, an out-of-range string table index, a name outside the string
    // table, and unknown class or byte-order bytes.
    const std::function<void(QByteArray&)> damages[] = {
        [](QByteArray& b) { poke<quint64>(b, O::shoff, 1ull << 62); },
        [&](QByteArray& b) { poke<quint64>(b, O::shoff, quint64(b.size() - 10)); },
        [](QByteArray& b) { poke<quint16>(b, O::shentsize, 1); },
        [](QByteArray& b) { poke<quint16>(b, O::shnum, 0xfff0); },
        [](QByteArray& b) { poke<quint16>(b, O::shstrndx, 0x00ff); },
        [&](QByteArray& b) { poke<quint64>(b, note + O::shOffset, ~0ull - 4); },
        [&](QByteArray& b) { poke<quint64>(b, note + O::shSize, ~0ull); },
        [&](QByteArray& b) { poke<quint64>(b, note + O::shSize, quint64(b.size())); },
        [&](QByteArray& b) { poke<quint32>(b, note + O::shName, 0x7fffffff); },
        [&](QByteArray& b) { poke<quint32>(b, note + O::shType, 8); }, // no bits in the file
        [](QByteArray& b) { b[4] = 3; },                               // no such class
        [](QByteArray& b) { b[5] = 0; },                               // no such byte order
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        // Every damage starts from a fresh copy of the good bytes.
        QByteArray bytes = good;
        damages[i](bytes);
        EXPECT_FALSE(FileVersionInfo(writeFile("damaged", bytes)).hasVersionInfo()) << i;
    }

    // Every single byte of the file spoilt in turn: the reader must stay in bounds, and unless
    // the note's own text was hit, whatever it still reads must be the note it always held.
    const qsizetype text = qsizetype(qFromLittleEndian<quint64>(good.constData() + note + 0x18));
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (char value : {'\x00', '\xff'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            const FileVersionInfo info(writeFile("spoilt", bytes));
            // A changed byte inside the text may change what is read, so only other positions are
            // checked; failing to read is always accepted.
            if (info.hasVersionInfo() && (at < text || at >= text + customNote.size())) {
                EXPECT_EQ(info.productVersion(), "1.5.10.1 beta") << at;
                EXPECT_EQ(info.fileVersion(), "1.5.10.2") << at;
            }
        }
    }
}

} // namespace
} // namespace ombrel
