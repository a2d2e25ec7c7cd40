/*
 * Converts a job status to its fixed English word and back. Both directions scan one shared table,
 * so a status and its word always stay paired the same way.
 */
#include "jobs/JobStatus.h"

#include "i18n/Marker.h"

#include <array>
#include <utility>

namespace ombrel {

namespace {

constexpr std::array<std::pair<JobStatus, const char*>, 5> words{{
    {JobStatus::Waiting, NL_("waiting...")},
    {JobStatus::Running, NL_("running...")},
    {JobStatus::Done, NL_("done")},
    {JobStatus::Failed, NL_("failed")},
    {JobStatus::Aborted, NL_("aborted")},
}};

} // namespace

QString englishStatusWord(JobStatus status) {
    for (const auto& [value, word] : words) {
        if (value == status) {
            return QString::fromLatin1(word);
        }
    }
    // A value that is not in the table gives empty text.
    return {};
}

std::optional<JobStatus> jobStatusFromEnglish(const QString& word) {
    for (const auto& [value, english] : words) {
        // The match is exact and case-sensitive: "Done" or "done " finds no status.
        if (word == QLatin1String(english)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace ombrel
