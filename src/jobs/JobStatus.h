#pragma once

#include <QString>
#include <optional>

namespace ombrel {

// Where a job of the queue stands. The queue keeps this value; the words shown for it (English in
// the job list that stored files and logs use, translated on the queue page) are derived from it.
enum class JobStatus { Waiting, Running, Done, Failed, Aborted };

// The English word of a status: "waiting...", "running...", "done", "failed", "aborted".
QString englishStatusWord(JobStatus status);

// The status whose English word is `word`, or none.
std::optional<JobStatus> jobStatusFromEnglish(const QString& word);

} // namespace ombrel
