/*
 * Checks the end-of-queue summary text and the counting of rows behind it. queueSummaryText turns
 * the done, aborted and failed counts into lines, translating the fixed texts and choosing
 * singular or plural for each count. summariseQueue counts a JobQueue's rows by their status.
 */
#include "pipeline/QtPrinting.h"
#include "pipeline/QueueSummary.h"
#include "platform/MessagesInfo.h"
#include "queue/JobQueue.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// One set of counts, given in the order done, aborted, failed, with the three count lines it
// should produce.
struct SummaryCase {
    QueueSummary counts;
    QStringList countLines;
};

TEST(QueueSummaryText, ChoosesTheEnglishFormByEachCount) {
    const ScriptedMessages messages;
    for (const SummaryCase& c : {
             // Only a count of one takes the singular. The lines list failed, then aborted, then
             // done, which is shown as recompressed.
             SummaryCase{{1, 0, 0}, {"0 files failed", "0 files aborted", "1 file recompressed"}},
             SummaryCase{{2, 1, 1}, {"1 file failed", "1 file aborted", "2 files recompressed"}},
             SummaryCase{{0, 3, 11},
                         {"11 files failed", "3 files aborted", "0 files recompressed"}},
         }) {
        // With an empty plural function, the English singular and plural forms are chosen.
        EXPECT_EQ(queueSummaryText(c.counts, messages, {}),
                  (QStringList{"    Ombrel finished all jobs!", " ", "Summary:"} + c.countLines +
                   QStringList{" ", "Thanks for using Ombrel :)"})
                      .join(u'\n'));
    }
}

TEST(QueueSummaryText, TakesTheInterfaceLanguagesTextsAndPluralForms) {
    ScriptedMessages messages;
    // Wrapping each translated text in angle brackets shows which texts go through translation.
    // The count lines do not; they take their words only from the plural function.
    messages.setTranslate([](const QString& english) { return u'<' + english + u'>'; });
    // A language with a form for two and more.
    const PluralTranslate plural = [](const QString& one, const QString& many, qint64 count) {
        return (count == 1 ? one : many) + QStringLiteral(" [") + QString::number(count) + u']';
    };
    // The counts {0, 2, 1} give failed 1, aborted 2 and done 0; zero takes the plural form here.
    EXPECT_EQ(queueSummaryText({0, 2, 1}, messages, plural),
              QStringLiteral("    <Ombrel finished all jobs!>\n \n<Summary:>\n1 file failed [1]\n"
                             "2 files aborted [2]\n0 files recompressed [0]\n \n<Thanks for "
                             "using Ombrel :)>"));
}

// The rows are counted by their status, whatever the interface language shows for it: here the
// word for "aborted" holds the word for "done", and neither counts as the other.
TEST(SummariseQueue, CountsTheRowsByTheirStatusNotByTheirShownWords) {
    ScriptedMessages messages;
    messages.setTranslate([](const QString& english) {
        return english == u"done"      ? QStringLiteral("fertig")
               : english == u"aborted" ? QStringLiteral("nicht fertig")
               : english == u"failed"  ? QStringLiteral("fertig mit Fehler")
                                       : english;
    });
    QTemporaryDir dir;
    JobQueue queue(messages, dir.filePath("Jobs"));
    // Two rows done, one aborted and one failed; the waiting and running rows are counted in none
    // of the three.
    const JobStatus statuses[] = {JobStatus::Done,   JobStatus::Done,    JobStatus::Aborted,
                                  JobStatus::Failed, JobStatus::Waiting, JobStatus::Running};
    for (const JobStatus status : statuses) {
        const QString name = QString::number(queue.jobCount());
        queue.addWaitingJob(name);
        queue.setJobStatus(name, status);
    }
    // Row 2, the aborted one, shows a translated word that contains the word shown for done.
    ASSERT_EQ(queue.statusTextAt(2), "nicht fertig");
    EXPECT_EQ(summariseQueue(queue), (QueueSummary{.done = 2, .aborted = 1, .failed = 1}));
}

} // namespace
} // namespace ombrel
