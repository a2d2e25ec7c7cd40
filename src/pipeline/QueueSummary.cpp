/*
 * Turns the queue's final row statuses into the end-of-queue notice. summariseQueue counts the
 * rows, and queueSummaryText lays out the counts as translated lines, with plural forms from an
 * optional translator.
 */
#include "pipeline/QueueSummary.h"

#include "pipeline/PipelineQueue.h"
#include "platform/MessagesInfo.h"

#include <QStringList>

namespace ombrel {

namespace {

QString pluralForm(const PluralTranslate& plural, const char* singular, const char* pluralText,
                   qint64 count) {
    const QString one = QString::fromLatin1(singular);
    const QString many = QString::fromLatin1(pluralText);
    // Without a translator, only a count of exactly one takes the singular, so zero reads "0 files
    // failed". The "%d" is then replaced by the count, so 3 gives "3 files failed".
    QString form = plural ? plural(one, many, count) : (count == 1 ? one : many);
    return form.replace(QStringLiteral("%d"), QString::number(count));
}

} // namespace

QueueSummary summariseQueue(const PipelineQueue& queue) {
    QueueSummary summary;
    for (int row = 0; row < queue.jobCount(); ++row) {
        switch (queue.statusAt(row)) {
        case JobStatus::Done:
            ++summary.done;
            break;
        case JobStatus::Aborted:
            ++summary.aborted;
            break;
        case JobStatus::Failed:
            ++summary.failed;
            break;
        case JobStatus::Waiting:
        case JobStatus::Running:
            break;
        }
    }
    return summary;
}

QString queueSummaryText(const QueueSummary& summary, const MessagesInfo& messages,
                         const PluralTranslate& plural) {
    // Counts appear as failed, then aborted, then recompressed. "Recompressed" is the Done count.
    return QStringList{
        QStringLiteral("    ") + messages.translate(N_("Ombrel finished all jobs!")),
        QStringLiteral(" "),
        messages.translate(N_("Summary:")),
        pluralForm(plural, NP_("%d file failed", "%d files failed"), summary.failed),
        pluralForm(plural, NP_("%d file aborted", "%d files aborted"), summary.aborted),
        pluralForm(plural, NP_("%d file recompressed", "%d files recompressed"), summary.done),
        QStringLiteral(" "),
        messages.translate(N_("Thanks for using Ombrel :)")),
    }
        .join(u'\n');
}

} // namespace ombrel
