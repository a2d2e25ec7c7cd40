#include "faults/FaultBench.h"

#include <QRandomGenerator>

namespace ombrel::faults {
namespace {

// The first job's file damaged while it waits, in the ways a reader meets: nothing it names can be
// trusted, so the job fails without writing or deleting anything, the user is told why, and the
// queue goes on. The sound file asks for its temporary files to be deleted: a damaged one that
// names the films' own folder as its working folder must not cost the user the folder.
struct DamagedJobFile {
    const char* name;
    std::function<QByteArray(const QByteArray& sound, const QString& filmsFolder)> damage;
    const char* reason; // the error box says it
};

void PrintTo(const DamagedJobFile& file, std::ostream* out) {
    *out << file.name;
}

QByteArray withoutLine(const QByteArray& sound, const QByteArray& key) {
    QList<QByteArray> lines = sound.split('\n');
    lines.removeIf([&](const QByteArray& line) { return line.startsWith(key + '='); });
    return lines.join('\n');
}

const DamagedJobFile damagedJobFiles[] = {
    {"Empty", [](const QByteArray&, const QString&) { return QByteArray(); },
     "it is empty or unreadable"},
    {"CutInHalf",
     [](const QByteArray& sound, const QString&) { return sound.left(sound.size() / 2); },
     "is missing"},
    // Cut inside the working folder's line, where the path is still the films' folder.
    {"CutInsideTheWorkingFolderLine",
     [](const QByteArray& sound, const QString& films) {
         const qsizetype at = sound.indexOf("temp_dir=");
         return sound.left(at) + "temp_dir=" + films.toUtf8();
     },
     "is missing"},
    {"OutputMissing",
     [](const QByteArray& sound, const QString&) { return withoutLine(sound, "output"); },
     "the key \"output\" is missing"},
    {"LastKeyMissing",
     [](const QByteArray& sound, const QString&) { return withoutLine(sound, "edit_avs"); },
     "the key \"edit_avs\" is missing"},
    {"WorkingFolderElsewhere",
     [](const QByteArray& sound, const QString& films) {
         const qsizetype at = sound.indexOf("temp_dir=");
         const qsizetype end = sound.indexOf('\n', at);
         return sound.left(at) + "temp_dir=" + films.toUtf8() + '\r' + sound.mid(end);
     },
     "\"temp_dir\" does not name a working folder"},
    {"BinaryJunk",
     [](const QByteArray&, const QString&) {
         QRandomGenerator random(21);
         QByteArray junk(4096, '\0');
         for (char& byte : junk) {
             byte = char(random.bounded(256));
         }
         return junk;
     },
     "it is empty or unreadable"},
};

class JobFileFaults : public FaultBench, public ::testing::WithParamInterface<DamagedJobFile> {};

TEST_P(JobFileFaults, FailTheJobTouchingNothing) {
    const DamagedJobFile& damaged = GetParam();
    firstJob.del_temp = true;
    const QString films = root.filePath(QStringLiteral("films"));
    runQueue([&] {
        const QString path = jobFileOf(firstJob);
        const QByteArray damagedBytes = damaged.damage(readAll(path), films);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damagedBytes);
    });

    ASSERT_FALSE(program.rows.isEmpty());
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    ASSERT_EQ(messages.asked().size(), 1);
    const QString text = messages.asked().first().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The job file ") + jobFileOf(firstJob) +
                                QStringLiteral(" is damaged: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(damaged.reason))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(logFileOf(firstJob)));
    EXPECT_FALSE(QFileInfo::exists(firstJob.temp_dir));
    expectQueueWentOnCleanly();
}

INSTANTIATE_TEST_SUITE_P(, JobFileFaults, ::testing::ValuesIn(damagedJobFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::faults
