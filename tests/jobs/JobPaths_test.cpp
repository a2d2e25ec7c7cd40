/*
 * Checks that the job name, job file and working folder all come from the output path.
 */
#include "jobs/JobPaths.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(JobPaths, DeriveTheJobNameJobFileAndWorkingFolderFromTheOutput) {
    const struct {
        const char* output;
        const char* name;
        const char* jobFile;
        const char* workingFolder;
    } cases[] = {
        {"/movies/film_new.avi", "film_new", "/jobs/film_new.job",
         "/movies/film_new.avi_Ombrel_temp"},
        {"/film_new.avi", "film_new", "/jobs/film_new.job", "/film_new.avi_Ombrel_temp"},
        {"/a b/été.AVI", "été", "/jobs/été.job", "/a b/été.AVI_Ombrel_temp"},
        {"/movies/x.avi", "x", "/jobs/x.job", "/movies/x.avi_Ombrel_temp"},
    };
    for (const auto& c : cases) {
        const QString output = QString::fromUtf8(c.output);
        // The name drops the folder and the extension whatever their case. The working folder
        // appends "_Ombrel_temp" to the whole output path, so "/a b/été.AVI" gives "/a
        // b/été.AVI_Ombrel_temp".
        EXPECT_EQ(jobName(output), QString::fromUtf8(c.name)) << c.output;
        EXPECT_EQ(jobFilePath(QStringLiteral("/jobs"), output), QString::fromUtf8(c.jobFile));
        EXPECT_EQ(workingFolder(output), QString::fromUtf8(c.workingFolder)) << c.output;
    }
}

} // namespace
} // namespace ombrel
