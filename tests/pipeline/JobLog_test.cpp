/*
 * Tests JobLog with an injected clock and date/time format. Message lines get a bold date-and-time
 * prefix, while detail and empty lines are kept as given. Saving writes UTF-8 lines ending in CR
 * LF over any earlier file, and saving into a folder that does not exist returns false with an
 * error text.
 */
#include "pipeline/JobLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// An unopenable file yields empty bytes, which never equal the expected contents.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(JobLog, MessageLinesCarryTheDateAndTimeOfWritingAndDetailsNone) {
    QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 2));
    // The clock captures `now` by reference, so the later change to it reaches the next message.
    JobLog log(DateTimeFormat{QStringLiteral("dd/MM/yyyy"), QStringLiteral("H:mm:ss")},
               [&] { return now; });
    log.message(QStringLiteral("Saving video stream..."));
    log.emptyLine();
    // Adds 5 h 1 min 1 s: 7:05:02 becomes 12:06:03.
    now = now.addSecs(3600 * 5 + 61);
    log.message(QStringLiteral("Video stream saved."));
    log.detail(QStringLiteral(" - video size: 1 bytes / 0.00 MB"));
    EXPECT_EQ(log.lines(), (QStringList{"**09/03/2024 7:05:02**  Saving video stream...", "",
                                        "**09/03/2024 12:06:03**  Video stream saved.",
                                        " - video size: 1 bytes / 0.00 MB"}));
}

TEST(JobLog, SavingReplacesTheFileWithEveryLine) {
    QTemporaryDir dir;
    const QString path = JobLog::filePathFor(dir.path(), QStringLiteral("Vidéo"));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/Vidéo_Ombrel.log"));
    JobLog log(DateTimeFormat{QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss")},
               [] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
    log.setFilePath(path);
    // The first save is much longer, so any leftover tail after the second save would show.
    for (int i = 0; i < 50; ++i) {
        log.detail(QStringLiteral("an earlier, longer run of the same job"));
    }
    ASSERT_TRUE(log.save());
    log.clear();
    log.message(QStringLiteral("Getting informations..."));
    log.emptyLine();
    log.detail(QStringLiteral(" - Input file: /films/Vidéo.avi"));
    ASSERT_TRUE(log.save());
    EXPECT_EQ(readAll(path), QByteArray("**2024-01-02 03:04:05**  Getting informations...\r\n"
                                        "\r\n"
                                        " - Input file: /films/Vid\xc3\xa9o.avi\r\n"));
}

TEST(JobLog, AFolderThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    JobLog log;
    // The "missing" subfolder is never created.
    log.setFilePath(dir.filePath(QStringLiteral("missing/film_Ombrel.log")));
    log.detail(QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(log.save(&error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace ombrel
