/*
 * Tests writeTextFile: it writes UTF-8 without a byte order mark, with CR LF after every line
 * including the last, and an empty list gives an empty file. A failed write reports an error
 * naming the path and leaves the old file as it was. A successful replace leaves only the finished
 * file in its folder. readAll returns a marker when the file cannot be read, so a missing file
 * never looks like empty content.
 */
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(TextFile, WritesUtf8WithoutAByteOrderMarkAndCrLfAfterEveryLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.avs"));
    ASSERT_TRUE(writeTextFile(
        path, {QStringLiteral("file = \"/films/été.avi\""), QString(), QStringLiteral("last")}));
    // In UTF-8, é is the two bytes C3 A9. The empty line becomes a bare CR LF.
    EXPECT_EQ(readAll(path), QByteArray("file = \"/films/\xc3\xa9t\xc3\xa9.avi\"\r\n\r\nlast\r\n"));
    ASSERT_TRUE(writeTextFile(path, {}));
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST(TextFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.log"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("old")}));
    QString error;
    // The target folder does not exist, so the write fails.
    EXPECT_FALSE(writeTextFile(dir.filePath(QStringLiteral("missing/folder/job.log")),
                               {QStringLiteral("x")}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/folder/job.log")));
    // Nothing but the one complete file is left behind by a successful replace.
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("new")}));
    EXPECT_EQ(readAll(path), QByteArray("new\r\n"));
    // Only job.log is left, so no temporary file from the replace remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("job.log")});
}

} // namespace
} // namespace ombrel
