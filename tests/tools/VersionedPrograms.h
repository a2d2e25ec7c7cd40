#pragma once

// Programs with a version note of the test's choosing: a copy of a system program with the note
// section added by binutils, which writes ELF files independently of the reader under test.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace ombrel::test {

inline void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// Writes `path` as an executable whose ProductVersion is `productVersion` (no note at all when
// it is empty).
inline void writeVersionedProgram(const QString& path, const QString& productVersion,
                                  const QString& fileVersion = QStringLiteral("1.5.10.1")) {
    makeFolder(QFileInfo(path).path());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/true"), path));
    if (productVersion.isEmpty()) {
        return;
    }
    const QString notePath = path + QStringLiteral(".note");
    QFile note(notePath);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(
        ("ProductVersion=" + productVersion + "\nFileVersion=" + fileVersion + "\n").toUtf8());
    note.close();
    QProcess objcopy;
    objcopy.start(QStringLiteral("objcopy"),
                  {"--add-section", ".ombrel_version=" + notePath, path});
    ASSERT_TRUE(objcopy.waitForFinished(30000));
    ASSERT_EQ(objcopy.exitCode(), 0) << objcopy.readAllStandardError().toStdString();
    QFile::remove(notePath);
}

} // namespace ombrel::test
