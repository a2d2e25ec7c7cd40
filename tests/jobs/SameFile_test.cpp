/*
 * Checks that sameFile decides by what two paths lead to, not by their text. It runs in a
 * temporary folder that holds dot segments, a symbolic link to a folder and a hard link, and it
 * checks that the answer is the same whichever way round the paths are given.
 */
#include "jobs/SameFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ombrel {
namespace {

// A folder "films" holding "film.avi" and "other.avi", a second link "copy.avi" to "film.avi", a
// symbolic link "linked" to the folder and an empty folder "sub".
class SameFileTest : public testing::Test {
protected:
    // Each file gets a few bytes, so both exist on disk before the links are made.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(path("films/sub")));
        for (const char* name : {"films/film.avi", "films/other.avi"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        // QFile::link makes a symbolic link. The POSIX ::link below makes a second hard link,
        // which QFile cannot, and takes paths in the local 8-bit encoding.
        ASSERT_TRUE(QFile::link(path("films"), path("linked")));
        ASSERT_EQ(::link(QFile::encodeName(path("films/film.avi")).constData(),
                         QFile::encodeName(path("films/copy.avi")).constData()),
                  0);
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    QTemporaryDir dir_;
};

TEST_F(SameFileTest, ComparesFilesNotTexts) {
    struct Case {
        const char* name;
        QString a;
        QString b;
        bool same;
    };
    // A path that does not exist yet counts as the same only when its folder resolves to the same
    // place and the name matches. An empty path never matches.
    const Case cases[] = {
        {"plain text equal", path("films/film.avi"), path("films/film.avi"), true},
        {"plain text equal, not yet written", path("films/new.avi"), path("films/new.avi"), true},
        {"\"..\"", path("films/film.avi"), path("films/sub/../film.avi"), true},
        {"\".\"", path("films/./film.avi"), path("films/film.avi"), true},
        {"symlinked folder", path("linked/film.avi"), path("films/film.avi"), true},
        {"hard link", path("films/copy.avi"), path("films/film.avi"), true},
        {"different files", path("films/other.avi"), path("films/film.avi"), false},
        {"missing output beside the source", path("films/new.avi"), path("films/film.avi"), false},
        {"missing output through a symlinked folder", path("linked/new.avi"), path("films/new.avi"),
         true},
        {"missing output through \"..\"", path("films/sub/../new.avi"), path("films/new.avi"),
         true},
        {"different missing files", path("films/a.avi"), path("films/b.avi"), false},
        {"no output", QString(), path("films/film.avi"), false},
        {"no source", path("films/film.avi"), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameFile(c.a, c.b), c.same);
        EXPECT_EQ(sameFile(c.b, c.a), c.same);
    }
}

} // namespace
} // namespace ombrel
