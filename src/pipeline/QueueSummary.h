#pragma once

#include "pipeline/PipelineNotices.h"

#include <QString>

namespace ombrel {

class MessagesInfo;
class PipelineQueue;

// The rows of the queue that ended each way, for the end-of-queue summary.
struct QueueSummary {
    int done = 0;
    int aborted = 0;
    int failed = 0;
    bool operator==(const QueueSummary&) const = default;
};

// Counts the rows by their status. Rows still waiting or running count nowhere.
QueueSummary summariseQueue(const PipelineQueue& queue);

// The end-of-queue notice, lines joined by a line feed.
QString queueSummaryText(const QueueSummary& summary, const MessagesInfo& messages,
                         const PluralTranslate& plural);

} // namespace ombrel
