/*
 * Tests the file-backed registry end to end, mostly by writing through one Registry and reading
 * through a fresh one made from the same .reg file. It covers case-insensitive lookups, regedit's
 * exact syntax and the first spelling of names, deletion of keys with their subkeys, refused
 * names, and the read-only LocalMachine root. Default file paths are derived from XDG_CONFIG_HOME,
 * HOME and OMBREL_SYSTEM_CONFIG_DIR. Damaged files, disk refusals, two writers at once and a
 * writer killed mid-way are exercised by starting this same executable again as a child writer.
 * Environment variables select that mode before gtest starts. The fixture gives each test its own
 * temporary folder.
 */
#include "registry/Registry.h"

#include "platform/ScopedEnvironment.h"
#include "support/FileSizeLimit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace ombrel {
namespace {

// These environment variables switch a child run of this executable into writer mode and name the
// target file, the value-name prefix and the number of values to write.
const char* const writerFileVariable = "OMBREL_TEST_REGISTRY_WRITER_FILE";
const char* const writerPrefixVariable = "OMBREL_TEST_REGISTRY_WRITER_PREFIX";
const char* const writerCountVariable = "OMBREL_TEST_REGISTRY_WRITER_COUNT";
// The one key every child writer fills; each value is named prefix plus index and holds the index
// as a dword.
const QString raceKey = QStringLiteral("Software\\Ombrel\\Race");

// The tests below start this executable again as a second writer: with the writer variables set
// it writes its values, one write each, and exits before any test runs. A count of 0 writes until
// the process is killed.
const bool startedAsWriter = [] {
    // This runs during static initialisation, before main, so a child started with the file
    // variable never reaches gtest; the parent test run leaves it unset and gets false.
    const QString file = qEnvironmentVariable(writerFileVariable);
    if (file.isEmpty()) {
        return false;
    }
    const QString prefix = qEnvironmentVariable(writerPrefixVariable);
    // qEnvironmentVariableIntValue gives 0 when the variable is missing or not a number, and 0
    // here means write until killed.
    const int count = qEnvironmentVariableIntValue(writerCountVariable);
    // One Registry serves the whole loop, but each writeDWord call is its own write, so two
    // children interleave and every value must survive the other's writes.
    Registry registry(RegistryRoot::CurrentUser, file);
    for (int i = 0; count == 0 || i < count; ++i) {
        if (!registry.writeDWord(raceKey, prefix + QString::number(i), quint32(i))) {
            // The reason goes to stderr, which startWriter forwards to the test output, and the
            // exit code 1 fails the parent's exit-code check.
            std::fprintf(stderr, "%s\n", qPrintable(registry.lastError()));
            std::exit(1);
        }
    }
    // Ends the child before main can run any test.
    std::exit(0);
}();

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because the config path under the fresh temporary folder does
// not exist yet; a failed ASSERT here only returns from this helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray bytesFrom(int first, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(char(first + i));
    }
    return bytes;
}

// Captures the warnings that Qt's message handler receives while it lives.
class WarningCatcher {
public:
    // Clears the shared list and installs a lambda without captures, which is what lets it convert
    // to a QtMessageHandler, keeping the previous handler to put back in the destructor.
    WarningCatcher() {
        caught().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtWarningMsg) {
                    caught() << message;
                }
            });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // Function-static storage because the handler cannot capture an instance, so every catcher
    // shares this one list.
    static QStringList& caught() {
        static QStringList messages;
        return messages;
    }
    // Counts caught warnings whose text contains the given string anywhere.
    int countContaining(const QString& text) const { return int(caught().filter(text).size()); }

private:
    QtMessageHandler previous_;
};

using test::ScopedEnvironment;

// QTemporaryDir gives each test a fresh, empty folder, so the user file starts out missing.
class RegistryTest : public testing::Test {
protected:
    QString userFile() const { return folder_.filePath("config/Ombrel/HKEY_CURRENT_USER.reg"); }
    // Returns a new Registry each call, so a test sees what a separate instance reads from the
    // file rather than what one instance holds in memory.
    Registry user() const { return Registry(RegistryRoot::CurrentUser, userFile()); }

    QTemporaryDir folder_;
};

TEST_F(RegistryTest, KeepsEveryValueTypeThroughTheFile) {
    // Covers empty, escaped, non-BMP, control-character and NUL-holding text, and text that looks
    // like a key header and a default value line. It also covers the default value itself, dwords
    // 0, 10, 2^31 and all ones, binary of 0, 1, 19 and 256 bytes, and a name holding quotes, a
    // backslash, = and @.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"Empty text", RegistryValue::fromString("")},
        {"Path", RegistryValue::fromString("C:\\Program Files\\XviD\\")},
        {"Quoted", RegistryValue::fromString("say \"hi\" \\\"")},
        {"Unicode", RegistryValue::fromString(QString::fromUtf8("Ünïcødé 日本語 😀"))},
        {"Lines", RegistryValue::fromString("one\r\ntwo\nthree\r")},
        {"Controls", RegistryValue::fromString(QString("tab\there\x01\x1f\x7f"))},
        {"Zero inside", RegistryValue::fromString(QString::fromUtf8("a\0b\0", 4))},
        {"Brackets", RegistryValue::fromString("[HKEY_CURRENT_USER\\x]\n@=\"y\"")},
        {"", RegistryValue::fromString("the default value")},
        {"Zero", RegistryValue::fromDWord(0)},
        {"Ten", RegistryValue::fromDWord(10)},
        {"High bit", RegistryValue::fromDWord(0x80000000u)},
        {"All ones", RegistryValue::fromDWord(0xffffffffu)},
        {"No bytes", RegistryValue::fromBinary(QByteArray())},
        {"One byte", RegistryValue::fromBinary(QByteArray(1, '\0'))},
        {"VDubMod prefs", RegistryValue::fromBinary(bytesFrom(0xf0, 19))},
        {"Every byte", RegistryValue::fromBinary(bytesFrom(0, 256))},
        {"Name \"quoted\" \\ and = @", RegistryValue::fromDWord(7)},
    };
    for (const auto& c : cases) {
        // A new writer for each value, so each write must merge into what the earlier writers left
        // in the file.
        Registry writer = user();
        ASSERT_TRUE(writer.writeValue("Software\\Ombrel\\Types", c.name, c.value))
            << c.name << writer.lastError().toStdString();
    }
    const Registry reader = user();
    for (const auto& c : cases) {
        const auto value = reader.readValue("Software\\Ombrel\\Types", c.name);
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(*value, c.value) << c.name;
    }
    EXPECT_EQ(reader.lastError(), QString());
    // All 18 names differ, so the value count must be 18, with none lost or doubled.
    EXPECT_EQ(reader.valueNames("Software\\Ombrel\\Types").size(), qsizetype(std::size(cases)));
}

TEST_F(RegistryTest, WritesTheFileInRegeditsSyntax) {
    Registry registry = user();
    ASSERT_TRUE(registry.writeDWord("Software\\Ombrel", "Show hints", 1));
    ASSERT_TRUE(registry.writeString("Software\\Ombrel\\Audio", "Encoding mode", "CBR"));
    ASSERT_TRUE(
        registry.writeBinary("Software\\Ombrel\\Audio", "Block", QByteArray("\x00\xff", 2)));
    // Exact text: the empty Software parent section is written, values keep write order, with
    // Encoding mode before Block, and each section ends with a blank line.
    EXPECT_EQ(readAll(userFile()).toStdString(), "REGEDIT4\r\n"
                                                 "\r\n"
                                                 "[HKEY_CURRENT_USER\\Software]\r\n"
                                                 "\r\n"
                                                 "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n"
                                                 "\"Show hints\"=dword:00000001\r\n"
                                                 "\r\n"
                                                 "[HKEY_CURRENT_USER\\Software\\Ombrel\\Audio]\r\n"
                                                 "\"Encoding mode\"=\"CBR\"\r\n"
                                                 "\"Block\"=hex:00,ff\r\n"
                                                 "\r\n");
}

TEST_F(RegistryTest, ReadsAHandWrittenFileWithoutRegardToCase) {
    // LF line ends, no parent sections and a continuation line, as a person might type it.
    writeAll(userFile(), "REGEDIT4\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\Software\\Ombrel\\Cropping]\n"
                         "@=\"default\"\n"
                         "\"CropWidth\"=dword:000002c0\n"
                         "\"Folder\"=\"C:\\\\Videos\\\\\"\n"
                         "\"Negative\"=dword:fffffffe\n"
                         "\"Bytes\"=hex:01,02,\\\n"
                         "  03\n");
    const Registry registry = user();
    EXPECT_TRUE(registry.keyExists("software\\OMBREL"));
    // Leading and trailing backslashes around a key path are ignored.
    EXPECT_TRUE(registry.keyExists("\\Software\\Ombrel\\cropping\\"));
    EXPECT_FALSE(registry.keyExists("Software\\Ombrel\\Resizing"));
    EXPECT_TRUE(registry.valueExists("SOFTWARE\\ombrel\\CROPPING", "cropwidth"));
    // CropWidth lives only in Cropping, so it is not found from a parent key.
    EXPECT_FALSE(registry.valueExists("Software\\Ombrel", "CropWidth"));
    // 000002c0 is 704.
    EXPECT_EQ(registry.readDWord("Software\\Ombrel\\Cropping", "CROPWIDTH"), 704u);
    EXPECT_EQ(registry.readInteger("Software\\Ombrel\\Cropping", "cropWidth", -5), 704);
    // readInteger takes the dword as signed, so fffffffe gives -2.
    EXPECT_EQ(registry.readInteger("Software\\Ombrel\\Cropping", "negative", 0), -2);
    // A text value, or a value that is missing, falls back to the given default 33.
    EXPECT_EQ(registry.readInteger("Software\\Ombrel\\Cropping", "Folder", 33), 33);
    EXPECT_EQ(registry.readInteger("Software\\Ombrel\\Cropping", "Missing", 33), 33);
    EXPECT_EQ(registry.readString("Software\\Ombrel\\Cropping", "folder"), "C:\\Videos\\");
    EXPECT_EQ(registry.readString("Software\\Ombrel\\Cropping", ""), "default");
    // A dword read as a string also yields the given default rather than a converted number.
    EXPECT_EQ(registry.readString("Software\\Ombrel\\Cropping", "CropWidth", "none"), "none");
    // readDWord on a text value gives an empty result instead of parsing the text.
    EXPECT_FALSE(registry.readDWord("Software\\Ombrel\\Cropping", "Folder"));
    EXPECT_EQ(registry.readBinary("Software\\Ombrel\\Cropping", "BYTES"), QByteArray("\1\2\3"));
    // Names come back in the file's spelling, whatever case was asked for.
    EXPECT_EQ(registry.subKeys("SOFTWARE"), QStringList{"Ombrel"});
    EXPECT_EQ(registry.valueNames("Software\\Ombrel\\Cropping"),
              (QStringList{"", "CropWidth", "Folder", "Negative", "Bytes"}));
    EXPECT_EQ(registry.lastError(), QString());
}

TEST_F(RegistryTest, KeepsTheSpellingOfAKeyOrValueFirstCreated) {
    Registry registry = user();
    ASSERT_TRUE(registry.writeDWord("Software\\Ombrel\\Logo", "Alpha Blend", 1));
    // The same key and value in upper case overwrite the existing entry instead of adding a second
    // one.
    ASSERT_TRUE(registry.writeDWord("SOFTWARE\\OMBREL\\LOGO", "ALPHA BLEND", 2));
    const QByteArray text = readAll(userFile());
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Ombrel\\Logo]\r\n\"Alpha Blend\"="
                              "dword:00000002\r\n\r\n"))
        << text.toStdString();
    // The upper-cased text always contains \LOGO], so this fails exactly when the file itself
    // holds an upper-case \LOGO] section.
    EXPECT_FALSE(text.toUpper().contains("\\LOGO]") && text.contains("\\LOGO]"));
    EXPECT_EQ(user().valueNames("software\\ombrel\\logo"), QStringList{"Alpha Blend"});
}

TEST_F(RegistryTest, WritesAGroupOfValuesAndDeletesValuesAndKeysWithTheirSubKeys) {
    Registry registry = user();
    // Two values written in one call, both into the same key.
    ASSERT_TRUE(registry.writeValues("Software\\Ombrel\\Cropping",
                                     {{"CropWidth", RegistryValue::fromDWord(704)},
                                      {"CropHeight", RegistryValue::fromDWord(576)}}));
    ASSERT_TRUE(registry.writeString("Software\\Ombrel\\Cropping\\Deeper\\Deepest", "x", "y"));
    // An empty key must still be kept, as the check through a fresh instance shows.
    ASSERT_TRUE(registry.createKey("Software\\Ombrel\\Cropping\\Empty"));
    ASSERT_TRUE(registry.writeDWord("Software\\Ombrel\\CroppingOld", "Kept", 1));
    ASSERT_TRUE(registry.writeDWord("Software\\Ombrel", "Kept too", 1));
    EXPECT_TRUE(user().keyExists("Software\\Ombrel\\Cropping\\Empty"));

    ASSERT_TRUE(registry.deleteValue("software\\ombrel\\cropping", "CROPHEIGHT"));
    EXPECT_FALSE(user().valueExists("Software\\Ombrel\\Cropping", "CropHeight"));
    EXPECT_TRUE(user().valueExists("Software\\Ombrel\\Cropping", "CropWidth"));

    // Deleting Cropping in another case removes Deeper, Deepest and Empty with it, but not
    // CroppingOld, whose name only begins the same way.
    ASSERT_TRUE(registry.deleteKey("SOFTWARE\\Ombrel\\cropping"));
    const Registry reader = user();
    for (const char* gone :
         {"Software\\Ombrel\\Cropping", "Software\\Ombrel\\Cropping\\Deeper",
          "Software\\Ombrel\\Cropping\\Deeper\\Deepest", "Software\\Ombrel\\Cropping\\Empty"}) {
        EXPECT_FALSE(reader.keyExists(gone)) << gone;
    }
    EXPECT_TRUE(reader.valueExists("Software\\Ombrel\\CroppingOld", "Kept"));
    EXPECT_TRUE(reader.valueExists("Software\\Ombrel", "Kept too"));
    EXPECT_EQ(reader.subKeys("Software\\Ombrel"), QStringList{"CroppingOld"});
    // "Deep" appears nowhere in the file, so no empty sections of removed subkeys remain.
    EXPECT_FALSE(readAll(userFile()).contains("Deep"));

    // Deleting what is not there succeeds and changes nothing.
    const QByteArray before = readAll(userFile());
    EXPECT_TRUE(registry.deleteKey("Software\\Ombrel\\Cropping"));
    EXPECT_TRUE(registry.deleteValue("Software\\Ombrel", "Missing"));
    EXPECT_EQ(readAll(userFile()), before);
    // An empty key path is refused, sets lastError and leaves the file as it was.
    EXPECT_FALSE(registry.deleteKey(""));
    EXPECT_FALSE(registry.lastError().isEmpty());
    EXPECT_EQ(readAll(userFile()), before);
}

TEST_F(RegistryTest, RefusesNamesTheFileCannotHoldAndTellsWhy) {
    Registry registry = user();
    // A line break in a key, a CR in a value name and a lone high surrogate in text are each
    // refused with a reason.
    EXPECT_FALSE(registry.writeString("Software\\Bad\nKey", "x", "y"));
    EXPECT_FALSE(registry.lastError().isEmpty());
    EXPECT_FALSE(registry.writeString("Software\\Ombrel", "bad\rname", "y"));
    EXPECT_FALSE(registry.lastError().isEmpty());
    EXPECT_FALSE(registry.writeString("Software\\Ombrel", "x", QString(QChar(0xd800))));
    EXPECT_FALSE(registry.lastError().isEmpty());
    // None of the refused writes created the file.
    EXPECT_FALSE(QFileInfo::exists(userFile()));
    ASSERT_TRUE(registry.writeString("Software\\Ombrel", "x", "y"));
    // A successful write clears the error left by the earlier failure.
    EXPECT_EQ(registry.lastError(), QString());
}

TEST_F(RegistryTest, ReadsTheLocalMachineRootButNeverWritesIt) {
    const QString systemFolder = folder_.filePath("etc");
    const QString machineFile = systemFolder + "/HKEY_LOCAL_MACHINE.reg";
    const QByteArray text = "REGEDIT4\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                            "Uninstall\\XviD_is1]\r\n"
                            "\"InstallLocation\"=\"/opt/XviD\"\r\n\r\n";
    writeAll(machineFile, text);
    // Points the LocalMachine root at the test folder; the assertion below confirms the derived
    // path.
    const ScopedEnvironment system("OMBREL_SYSTEM_CONFIG_DIR", systemFolder.toUtf8());
    Registry machine(RegistryRoot::LocalMachine);
    ASSERT_EQ(machine.filePath(), machineFile);
    // The file spells the key SOFTWARE and the lookup uses Software; case does not matter on this
    // root either.
    EXPECT_EQ(
        machine.readString("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\XviD_is1",
                           "InstallLocation"),
        "/opt/XviD");

    // Each change to this root is refused with "read-only" in the reason.
    EXPECT_FALSE(machine.writeString("SOFTWARE\\Ombrel", "x", "y"));
    EXPECT_TRUE(machine.lastError().contains("read-only")) << machine.lastError().toStdString();
    EXPECT_FALSE(machine.writeDWord("SOFTWARE\\Ombrel", "x", 1));
    EXPECT_FALSE(machine.createKey("SOFTWARE\\Ombrel"));
    EXPECT_FALSE(machine.deleteKey("SOFTWARE\\Microsoft"));
    EXPECT_FALSE(machine.deleteValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                     "XviD_is1",
                                     "InstallLocation"));
    EXPECT_FALSE(machine.lastError().isEmpty());
    EXPECT_EQ(readAll(machineFile), text);
    // The folder holds only the original file, so no lock, temporary or copy file was created.
    EXPECT_EQ(QDir(systemFolder).entryList(QDir::Files), QStringList{"HKEY_LOCAL_MACHINE.reg"});
}

TEST_F(RegistryTest, FindsItsFilesInTheConfigurationFolders) {
    const QString home = folder_.filePath("home");
    const ScopedEnvironment homeVariable("HOME", home.toUtf8());
    {
        // An absolute XDG_CONFIG_HOME gives <that>/Ombrel/HKEY_CURRENT_USER.reg, and the first
        // write creates the missing folders.
        const ScopedEnvironment config("XDG_CONFIG_HOME", folder_.filePath("cfg").toUtf8());
        EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::CurrentUser),
                  folder_.filePath("cfg/Ombrel/HKEY_CURRENT_USER.reg"));
        Registry registry(RegistryRoot::CurrentUser);
        ASSERT_TRUE(registry.writeDWord("Software\\Ombrel", "Priority", 0));
        EXPECT_TRUE(QFileInfo::exists(folder_.filePath("cfg/Ombrel/HKEY_CURRENT_USER.reg")));
    }
    for (const QByteArray& unusable :
         {QByteArray(), QByteArray(""), QByteArray("relative/config")}) {
        const ScopedEnvironment config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::CurrentUser),
                  home + "/.config/Ombrel/HKEY_CURRENT_USER.reg");
    }
    {
        // An empty system folder variable falls back to /etc/xdg.
        const ScopedEnvironment system("OMBREL_SYSTEM_CONFIG_DIR", QByteArray(""));
        EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::LocalMachine),
                  "/etc/xdg/Ombrel/HKEY_LOCAL_MACHINE.reg");
    }
}

TEST_F(RegistryTest, ReportsADamagedFileOnceAndKeepsACopyBeforeStartingAFreshOne) {
    // The \x01 byte stands where the dword's last hex digit belongs, which makes the whole file
    // unreadable.
    const QByteArray damaged = "REGEDIT4\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n"
                               "\"Language\"=\"en_gb\"\r\n"
                               "\"Show hints\"=dword:0000000\x01\r\n";
    writeAll(userFile(), damaged);
    const WarningCatcher warnings;
    Registry registry = user();
    // A damaged file reads as empty, even for values on lines before the damage, and lastError
    // names the file.
    EXPECT_FALSE(registry.valueExists("Software\\Ombrel", "Language"));
    EXPECT_TRUE(registry.lastError().contains(userFile())) << registry.lastError().toStdString();
    EXPECT_FALSE(user().readString("Software\\Ombrel", "Language"));
    EXPECT_FALSE(user().keyExists("Software"));
    // Three instances have read the file by now, yet the warning appears only once.
    EXPECT_EQ(warnings.countContaining(userFile() + " is damaged"), 1);
    // Reading never rewrites a damaged file.
    EXPECT_EQ(readAll(userFile()), damaged);

    // Deleting from an empty view changes nothing, so the damaged file stays as it is.
    EXPECT_TRUE(registry.deleteValue("Software\\Ombrel", "Language"));
    EXPECT_EQ(readAll(userFile()), damaged);

    // The first real change moves the damaged text to a copy named .damaged- plus eight and six
    // digits, and starts a fresh file holding only the new value.
    ASSERT_TRUE(registry.writeString("Software\\Ombrel", "Language", "de"))
        << registry.lastError().toStdString();
    const QStringList copies =
        QFileInfo(userFile()).dir().entryList({"HKEY_CURRENT_USER.reg.damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression("^HKEY_CURRENT_USER\\.reg\\.damaged-\\d{8}-\\d{6}$")
                    .match(copies.first())
                    .hasMatch())
        << copies.first().toStdString();
    EXPECT_EQ(readAll(QFileInfo(userFile()).dir().filePath(copies.first())), damaged);
    EXPECT_EQ(user().readString("Software\\Ombrel", "Language"), "de");
    EXPECT_EQ(user().valueNames("Software\\Ombrel"), QStringList{"Language"});
    EXPECT_EQ(warnings.countContaining(userFile() + " is damaged"), 1);

    // A second damaged file within the same second gets a copy of its own.
    writeAll(userFile(), "not a registry file");
    ASSERT_TRUE(registry.writeString("Software\\Ombrel", "Language", "fr"));
    EXPECT_EQ(QFileInfo(userFile()).dir().entryList({"*.damaged-*"}, QDir::Files).size(), 2);
}

// Starts this executable as a writer of `count` values named <prefix><n> (0: until killed).
void startWriter(QProcess& process, const QString& file, const QString& prefix, int count) {
    // Starts from the test's own environment and adds the writer variables; the child's stderr is
    // forwarded so its error text shows in the test output.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(writerFileVariable, file);
    environment.insert(writerPrefixVariable, prefix);
    environment.insert(writerCountVariable, QString::number(count));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // /proc/self/exe resolves to this test binary, a Linux path.
    process.start(QFile::symLinkTarget("/proc/self/exe"), {});
    ASSERT_TRUE(process.waitForStarted());
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int perProcess = 200;
    QProcess first;
    QProcess second;
    startWriter(first, userFile(), "first ", perProcess);
    startWriter(second, userFile(), "second ", perProcess);
    // Up to 60 seconds for each child.
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    const Registry reader = user();
    // 400 values in all: neither child lost a value even though both kept rewriting the same file.
    EXPECT_EQ(reader.valueNames(raceKey).size(), 2 * perProcess);
    for (const QString prefix : {"first ", "second "}) {
        for (int i = 0; i < perProcess; ++i) {
            EXPECT_EQ(reader.readDWord(raceKey, prefix + QString::number(i)), quint32(i))
                << prefix.toStdString() << i;
        }
    }
}

// A disk that refuses the new file's last bytes (here a file-size limit, which fails the write
// as a full disk does): the write fails with the reason and the file keeps every earlier value.
TEST_F(RegistryTest, AWriteTheDiskRefusesFailsAndLeavesTheFileWhole) {
    Registry registry = user();
    ASSERT_TRUE(registry.writeString(QStringLiteral("Software\\Ombrel"), QStringLiteral("kept"),
                                     QStringLiteral("earlier value")));
    const QByteArray before = readAll(userFile());
    ASSERT_FALSE(before.isEmpty());
    bool written = true;
    {
        // Files this process writes are held to the old size plus 16 bytes, far less than a
        // 4000-character value needs; the limit is kept to this block, before the checks read the
        // file.
        test::FileSizeLimit limit(rlim_t(before.size() + 16));
        written = registry.writeString(QStringLiteral("Software\\Ombrel"), QStringLiteral("long"),
                                       QString(4000, u'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(registry.lastError().contains(QStringLiteral("cannot be written")))
        << registry.lastError().toStdString();
    // The file is unchanged byte for byte, and a fresh instance still reads the earlier value.
    EXPECT_EQ(readAll(userFile()), before);
    EXPECT_EQ(user().readString(QStringLiteral("Software\\Ombrel"), QStringLiteral("kept")),
              QStringLiteral("earlier value"));
}

TEST_F(RegistryTest, AWriterKilledMidWayLeavesAWholeFileAndNoLockBehind) {
    QProcess writer;
    startWriter(writer, userFile(), "v", 0);
    QDeadlineTimer deadline(30000);
    // Polls with fresh instances until at least 50 values are visible or 30 seconds pass; each
    // read must find a whole file while the child keeps writing.
    while (user().valueNames(raceKey).size() < 50 && !deadline.hasExpired()) {
        QThread::msleep(5);
    }
    // QProcess::kill sends SIGKILL on Unix, so the child cannot release its lock or finish a
    // write.
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(5000));
    ASSERT_FALSE(deadline.hasExpired());

    Registry registry = user();
    const QStringList names = registry.valueNames(raceKey);
    EXPECT_EQ(registry.lastError(), QString());
    ASSERT_GE(names.size(), 50);
    // Names must run v0, v1, … with no gap, since the child writes them in order and a later write
    // never loses an earlier value.
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], "v" + QString::number(i));
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(registry.writeDWord(raceKey, "after", 1)) << registry.lastError().toStdString();
    // Under 2 seconds: whatever lock the dead writer held must not make the next writer wait.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(user().valueNames(raceKey).size(), names.size() + 1);
}

// A writer killed while it took the lock may leave the lock file in any state; none may block.
TEST_F(RegistryTest, ALockFileLeftInAnyStateDoesNotBlockTheNextWriter) {
    // An empty lock file and one holding leftover text, each written before a writer starts.
    for (const QByteArray& leftOver : {QByteArray(), QByteArray("4242\nombrel\nhost\n")}) {
        QFile lockFile(userFile() + ".lock");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(userFile()).absolutePath()));
        ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write(leftOver);
        lockFile.close();

        Registry registry = user();
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(registry.writeDWord(raceKey, "after", 1)) << registry.lastError().toStdString();
        // The leftover size identifies which of the two cases was too slow.
        EXPECT_LT(timer.elapsed(), 2000) << leftOver.size();
    }
}

} // namespace
} // namespace ombrel
