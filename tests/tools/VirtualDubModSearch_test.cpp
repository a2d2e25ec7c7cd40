#include "registry/Registry.h"
#include "tools/VersionedPrograms.h"
#include "tools/VirtualDubModSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::writeVersionedProgram;

const QString key = QString::fromLatin1(ombrelSettingsKey);
const QString setting = QString::fromLatin1(vdmPathSetting);

// A program folder and a Program Files tree of the test's own.
class VirtualDubModSearch : public testing::Test {
protected:
    void SetUp() override {
        folders.programFolder = dir.filePath("program");
        folders.programFiles = dir.filePath("opt");
        folders.nativeProgramFiles = folders.programFiles;
        test::makeFolder(folders.programFolder);
        test::makeFolder(folders.programFiles);
    }

    QString inProgramFiles(const QString& relative) const {
        return folders.programFiles + u'/' + relative;
    }

    QString find() {
        return findVirtualDubMod(settings, folders, [this] { ++longSearches; });
    }

    QTemporaryDir dir;
    VirtualDubModSearchFolders folders;
    Registry settings{RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg")};
    int longSearches = 0;
};

TEST_F(VirtualDubModSearch, NamesTheTenCandidateFoldersInOrder) {
    EXPECT_EQ(
        virtualDubModCandidateFolders("/opt", "/opt"),
        QStringList({"/opt/AutoGK/VDubMod", "/opt/GordianKnot/VirtualDubMod", "/opt/VirtualDubMod",
                     "/opt/VirtualDub", "/opt/VirtualDub/VirtualDubMod", "/opt/VDM",
                     "/opt/OMX/VDubMod", "/opt/OMX/VirtualDubMod", "/opt/OMX", "/opt/VDubMod"}));
    // A 32-bit program on a 64-bit system tries the native folder instead of the last five.
    EXPECT_EQ(virtualDubModCandidateFolders("/P (x86)", "/P"),
              QStringList({"/P (x86)/AutoGK/VDubMod", "/P (x86)/GordianKnot/VirtualDubMod",
                           "/P (x86)/VirtualDubMod", "/P (x86)/VirtualDub",
                           "/P (x86)/VirtualDub/VirtualDubMod", "/P/AutoGK/VDubMod",
                           "/P/GordianKnot/VirtualDubMod", "/P/VirtualDubMod", "/P/VirtualDub",
                           "/P/VirtualDub/VirtualDubMod"}));
}

TEST_F(VirtualDubModSearch, UsesTheStoredPathFirst) {
    const QString stored = dir.filePath("elsewhere/VirtualDubMod");
    writeVersionedProgram(stored, "1.5.10.2");
    writeVersionedProgram(folders.programFolder + "/VirtualDubMod/VirtualDubMod", "1.5.10.1");
    ASSERT_TRUE(settings.writeString(key, setting, stored));

    EXPECT_EQ(find(), stored);
    EXPECT_EQ(settings.readString(key, setting, {}), stored);
    EXPECT_EQ(longSearches, 0);
}

TEST_F(VirtualDubModSearch, ForgetsAStoredPathWhoseFileIsGoneOrTooOld) {
    const QString own = folders.programFolder + "/VirtualDubMod/VirtualDubMod";
    writeVersionedProgram(own, "1.5.10.1");
    const QString old = dir.filePath("old/VirtualDubMod");
    writeVersionedProgram(old, "1.5.10.0");
    for (const QString& stored : {dir.filePath("deleted/VirtualDubMod"), old}) {
        ASSERT_TRUE(settings.writeString(key, setting, stored));
        EXPECT_EQ(find(), own);
        EXPECT_FALSE(settings.valueExists(key, setting)) << stored.toStdString();
    }
    EXPECT_EQ(longSearches, 0);
}

TEST_F(VirtualDubModSearch, TriesTheCandidateFoldersInOrderAfterTheProgramFolder) {
    writeVersionedProgram(folders.programFolder + "/VirtualDubMod/VirtualDubMod", "1.5.4.1");
    writeVersionedProgram(inProgramFiles("AutoGK/VDubMod/VirtualDubMod"), "1.5.10.0");
    writeVersionedProgram(inProgramFiles("VirtualDub/VirtualDubMod"), "1.5.10.2");
    writeVersionedProgram(inProgramFiles("OMX/VirtualDubMod"), "1.5.10.1");
    writeVersionedProgram(inProgramFiles("AAA/VirtualDubMod"), "1.5.10.1");

    EXPECT_EQ(find(), inProgramFiles("VirtualDub/VirtualDubMod"));
    EXPECT_EQ(longSearches, 1);

    QFile::remove(inProgramFiles("VirtualDub/VirtualDubMod"));
    EXPECT_EQ(find(), inProgramFiles("OMX/VirtualDubMod"));
}

TEST_F(VirtualDubModSearch, SearchesTheWholeTreeLastWithoutRunningInCircles) {
    writeVersionedProgram(inProgramFiles("a/VirtualDubMod"), "1.5.10.0");     // too old
    writeVersionedProgram(inProgramFiles("b/virtualdubmod"), "1.5.10.2");     // wrong case
    writeVersionedProgram(inProgramFiles("c/d/e/VirtualDubMod"), "1.5.10.1"); // the one
    writeVersionedProgram(inProgramFiles("z/VirtualDubMod"), "1.5.10.2");     // after it
    // Links back up the tree: followed once, never in circles.
    ASSERT_TRUE(QFile::link(folders.programFiles, inProgramFiles("a/loop")));
    ASSERT_TRUE(QFile::link(inProgramFiles("c"), inProgramFiles("c/d/back")));

    EXPECT_EQ(find(), inProgramFiles("c/d/e/VirtualDubMod"));
    EXPECT_EQ(longSearches, 1);

    QFile::remove(inProgramFiles("c/d/e/VirtualDubMod"));
    QFile::remove(inProgramFiles("z/VirtualDubMod"));
    EXPECT_EQ(find(), QString());
}

TEST_F(VirtualDubModSearch, CandidateLookupsFindTheCurrentFoldersCopyFirst) {
    const QString current = dir.filePath("current");
    writeVersionedProgram(current + "/VirtualDubMod", "1.5.10.1");
    writeVersionedProgram(inProgramFiles("VDM/VirtualDubMod"), "1.5.10.2");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current));
    const QString found = find();
    QDir::setCurrent(before);
    EXPECT_EQ(found, current + "/VirtualDubMod");
}

} // namespace
} // namespace ombrel
