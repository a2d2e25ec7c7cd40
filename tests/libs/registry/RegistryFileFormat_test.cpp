/*
 * Tests reading and writing of registry export text for one root. A hand-written REGEDIT4 file
 * exercises escapes, the default value, dword and hex forms, continuation lines and deletion
 * lines, read once with CRLF and once with LF line ends, and looked up by keys and names in other
 * letter cases. Writing is checked against exact regedit-style text with parent keys, sorted
 * subkeys and hex wrapped within 79 characters. Every text value must survive a write and a read
 * unchanged. Malformed input must fail with the number of the faulty line and leave no keys
 * behind.
 */
#include "registry/RegistryFileFormat.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Returns count bytes counting up from first, wrapping through char, so first 0xd0 and count 40
// give d0 through f7.
QByteArray bytesFrom(int first, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(char(first + i));
    }
    return bytes;
}

// A file as a person or regedit would write it, in the spelling the tests below look up with
// other letter cases.
const char* const handWritten =
    "REGEDIT4\r\n"
    "\r\n"
    "; settings kept by hand\r\n"
    "[HKEY_CURRENT_USER\\Software]\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n"
    "@=\"the default\"\r\n"
    "\"VDM path\"=\"C:\\\\Tools\\\\VirtualDubMod.exe\"\r\n"
    "\"Say \\\"hi\\\"\"=\"He said \\\"hi\\\" \\\\o/\"\r\n"
    "\"Typed path\"=\"C:\\Program Files\"\r\n"
    "\"Show hints\"=dword:00000001\r\n"
    "\"Short\"=dword:a\r\n"
    "  \"Spaced\" = \"x\"  \r\n"
    "\"Empty\"=hex:\r\n"
    "\"Lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00\r\n"
    "\"Multi\"=hex(7):61,00,00\r\n"
    "\"As hex dword\"=hex(4):0a,00,00,80\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Freeware\\VirtualDubMod]\r\n"
    "\"VDubMod prefs\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,\\\r\n"
    "  0d,0e,0f,10,\\\r\n"
    "  11,12\r\n"
    "\"Gone\"=dword:00000001\r\n"
    "\"Gone\"=-\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Old]\r\n"
    "\"x\"=\"y\"\r\n"
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
    "\r\n";

// With the parameter true every CRLF becomes LF first, so each reading test runs for both line-end
// styles.
class RegistryFileFormatReading : public testing::TestWithParam<bool> {
protected:
    RegistryHive read() {
        QByteArray text(handWritten);
        if (GetParam()) {
            text.replace("\r\n", "\n");
        }
        const RegistryFileParse parse = parseRegistryFile(text, RegistryRoot::CurrentUser);
        // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
        // value; on failure the hive is returned as parsed and the caller's checks report what is
        // missing.
        EXPECT_TRUE(parse.ok) << parse.errorLine << ": " << parse.error.toStdString();
        return parse.hive;
    }
};

TEST_P(RegistryFileFormatReading, ReadsAHandWrittenFileWithEscapesContinuationsAndTheDefault) {
    const RegistryHive hive = read();
    // The file spells the key Software\Ombrel; looking it up as SOFTWARE\ombrel shows that key
    // paths match regardless of case.
    const QStringList ombrel{"SOFTWARE", "ombrel"};
    const struct {
        const char* name;
        RegistryValue expected;
    } cases[] = {
        {"", RegistryValue::fromString("the default")},
        {"vdm PATH", RegistryValue::fromString("C:\\Tools\\VirtualDubMod.exe")},
        {"say \"HI\"", RegistryValue::fromString("He said \"hi\" \\o/")},
        {"Typed path", RegistryValue::fromString("C:\\Program Files")},
        {"show hints", RegistryValue::fromDWord(1)},
        {"Short", RegistryValue::fromDWord(10)},
        {"Spaced", RegistryValue::fromString("x")},
        {"Empty", RegistryValue::fromBinary(QByteArray())},
        {"Lines", RegistryValue::fromString("one\r\ntwo")},
        {"Multi", RegistryValue::fromOtherType(7, QByteArray("a\0\0", 3))},
        {"As hex dword", RegistryValue::fromDWord(0x8000000a)},
    };
    for (const auto& c : cases) {
        const RegistryValue* value = hive.findValue(ombrel, c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(*value, c.expected) << c.name;
    }
    // The prefs hex list spans three physical lines joined by a trailing backslash; its 19 bytes
    // 00 to 12 must arrive whole, with the leading spaces of each continuation dropped.
    const RegistryValue* prefs =
        hive.findValue({"software", "FREEWARE", "virtualdubmod"}, "vdubmod PREFS");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(*prefs, RegistryValue::fromBinary(bytesFrom(0, 19)));
}

TEST_P(RegistryFileFormatReading, AppliesDeletionLinesAndKeepsTheSpellingOfTheFile) {
    const RegistryHive hive = read();
    // "Gone" was set and then removed by "Gone"=-, and [-…\Old] removes the key together with the
    // value set in it above.
    EXPECT_EQ(hive.findValue({"Software", "Freeware", "VirtualDubMod"}, "Gone"), nullptr);
    EXPECT_EQ(hive.findKey({"Software", "Old"}), nullptr);
    // Subkey names come back sorted in the file's spelling, Freeware before Ombrel, although the
    // file lists Ombrel first; value names keep the order they appear in, default first.
    EXPECT_EQ(hive.subKeyNames({"software"}), (QStringList{"Freeware", "Ombrel"}));
    EXPECT_EQ(hive.valueNames({"software", "ombrel"}).mid(0, 3),
              (QStringList{"", "VDM path", "Say \"hi\""}));
}

INSTANTIATE_TEST_SUITE_P(CrLfAndLf, RegistryFileFormatReading, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lf" : "CrLf"; });

// Keys are set out of order, with Logo set before its parent gets any value. The expected text
// writes the Software parent as an empty section and sorts subkeys so Cropping precedes Logo.
// Values keep insertion order, so Show hints comes before @.
TEST(RegistryFileFormat, WritesWhatRegeditExportsWithParentsSortedKeysAndWrappedHex) {
    RegistryHive hive;
    hive.setValue({"Software", "Ombrel", "Logo"}, "x", RegistryValue::fromDWord(12));
    hive.setValue({"Software", "Ombrel"}, "Show hints", RegistryValue::fromDWord(1));
    hive.setValue({"Software", "Ombrel"}, "", RegistryValue::fromString("C:\\a \"b\""));
    hive.setValue({"Software", "Ombrel", "Cropping"}, "Block",
                  RegistryValue::fromBinary(bytesFrom(0xd0, 40)));
    hive.setValue({"Software", "Ombrel", "Cropping"}, "Two\nlines",
                  RegistryValue::fromString("a\nb"));
    // The 40 hex bytes break after 22, because "Block"=hex: is 12 characters and 22 groups of
    // "xx," add 66, so with the backslash the line is 79 long. The text holding a line break is
    // written as hex(1) single bytes with a closing 00.
    const QByteArray expected =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software]\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n"
        "\"Show hints\"=dword:00000001\r\n"
        "@=\"C:\\\\a \\\"b\\\"\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Ombrel\\Cropping]\r\n"
        "\"Block\"=hex:d0,d1,d2,d3,d4,d5,d6,d7,d8,d9,da,db,dc,dd,de,df,e0,e1,e2,e3,e4,e5,\\\r\n"
        "  e6,e7,e8,e9,ea,eb,ec,ed,ee,ef,f0,f1,f2,f3,f4,f5,f6,f7\r\n"
        "\"Two\nlines\"=hex(1):61,0a,62,00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Ombrel\\Logo]\r\n"
        "\"x\"=dword:0000000c\r\n"
        "\r\n";
    // The value name with a line break is only here to show the wrapping of the text; the
    // registry refuses such names before they reach the file.
    EXPECT_EQ(formatRegistryFile(hive, RegistryRoot::CurrentUser).toStdString(),
              expected.toStdString());
}

TEST(RegistryFileFormat, WrapsLongHexListsAtRegeditsWidthAndReadsThemBack) {
    // The sizes sit around the first break at 20 bytes and the second at 45 = 20 + 25, plus one
    // long list.
    for (int size : {19, 20, 21, 45, 46, 300}) {
        RegistryHive hive;
        const QByteArray bytes = bytesFrom(0, size);
        hive.setValue({"A"}, "ShellState", RegistryValue::fromBinary(bytes));
        const QByteArray text = formatRegistryFile(hive, RegistryRoot::CurrentUser);
        for (const QByteArray& line : text.split('\n')) {
            EXPECT_LE(line.size(), 80) << size; // 79 characters and the CR at most
        }
        // `"ShellState"=hex:` and twenty bytes reach 77 characters, then 25 bytes a line.
        const qsizetype lines = text.count('\n');
        // Extra lines after the first hex line are none up to 20 bytes, else the rest rounded up
        // to 25 a line: 46 bytes leave 26, and (26 + 24) / 25 = 2. The base 5 are REGEDIT4, its
        // blank line, the [HKEY_CURRENT_USER\A] header, the first value line and the closing
        // blank.
        const qsizetype continued = size <= 20 ? 0 : (size - 20 + 24) / 25;
        EXPECT_EQ(lines, 5 + continued) << size << "\n" << text.toStdString();
        const RegistryFileParse parse = parseRegistryFile(text, RegistryRoot::CurrentUser);
        ASSERT_TRUE(parse.ok) << size;
        // Read back with a lower-case key and name, which must still find the value.
        EXPECT_EQ(*parse.hive.findValue({"a"}, "shellstate"), RegistryValue::fromBinary(bytes));
    }
}

// A text value comes back exactly as it was stored, whichever way the file writes it: quoted,
// or as hex(1) bytes when it holds a control character. A leading U+FEFF is the value's own
// character, not a byte-order mark to drop.
TEST(RegistryFileFormat, ReadsBackEveryTextValueExactly) {
    // Covers U+FEFF at the start, alone and before a line break or tab, a NUL in the middle and at
    // the end, non-ASCII letters with CRLF, and a null QString, which must read back as an empty
    // text.
    const QString texts[] = {
        QStringLiteral("\uFEFFstarts with a zero-width no-break space"),
        QStringLiteral("\uFEFFand a line\nbreak"),
        QStringLiteral("\uFEFF\uFEFF\t"),
        QString::fromUtf8("ends in a NUL\0", 14),
        QString::fromUtf8("a\0b", 3),
        QStringLiteral("w\u00e4rme \u00fc\u00f1\u00ee\r\n"),
        QString(),
    };
    for (const QString& text : texts) {
        RegistryHive hive;
        hive.setValue({"Software", "Ombrel"}, "Text", RegistryValue::fromString(text));
        const QByteArray file = formatRegistryFile(hive, RegistryRoot::CurrentUser);
        const RegistryFileParse parse = parseRegistryFile(file, RegistryRoot::CurrentUser);
        ASSERT_TRUE(parse.ok) << file.toStdString();
        const RegistryValue* value = parse.hive.findValue({"Software", "Ombrel"}, "Text");
        ASSERT_NE(value, nullptr) << file.toStdString();
        EXPECT_EQ(value->text.toStdU16String(), text.toStdU16String()) << file.toStdString();
        // The type must stay String even when the text went through hex(1) bytes.
        EXPECT_EQ(value->type, RegistryType::String) << file.toStdString();
    }
}

TEST(RegistryFileFormat, ReportsTheLineOfWhatItCannotRead) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\r\n", 1},
        {"REGEDIT4\r\n\r\n\"x\"=\"value before any key\"\r\n", 3},
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n", 2},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\r\n", 2},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\\\Ombrel]\r\n", 2},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"unterminated\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"text\" trailing\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:123456789\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:-1\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex:00,1g\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex:00,100\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex(4):01,02\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex(1):ff,fe\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex:00,\\\r\n", 4},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=qword:1\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\" \"y\"\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"\xff\xfe\"\r\n", 0},
    };
    for (const auto& c : cases) {
        const RegistryFileParse parse = parseRegistryFile(c.text, RegistryRoot::CurrentUser);
        EXPECT_FALSE(parse.ok) << c.text;
        EXPECT_EQ(parse.errorLine, c.line) << c.text;
        EXPECT_FALSE(parse.error.isEmpty()) << c.text;
        // A failed parse keeps no partial hive: even where key A was read before the faulty line,
        // no key A is returned.
        EXPECT_EQ(parse.hive.findKey({"A"}), nullptr) << c.text;
    }
}

TEST(RegistryFileFormat, ReadsAnEmptyFileAsAnEmptyRoot) {
    // Empty text, a lone blank line, a bare header and a header after the UTF-8 byte-order mark
    // each parse as a root with no keys.
    for (const char* text : {"", "\r\n", "REGEDIT4\r\n", "\xef\xbb\xbfREGEDIT4\r\n\r\n"}) {
        const RegistryFileParse parse = parseRegistryFile(text, RegistryRoot::LocalMachine);
        EXPECT_TRUE(parse.ok) << text;
        EXPECT_TRUE(parse.hive.subKeyNames({}).isEmpty()) << text;
    }
}

} // namespace
} // namespace ombrel
