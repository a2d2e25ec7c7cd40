#include "jobs/JobStatus.h"

#include <array>
#include <utility>

namespace ombrel {

namespace {

constexpr std::array<std::pair<JobStatus, const char*>, 5> words{{
    {JobStatus::Waiting, "waiting..."},
    {JobStatus::Running, "running..."},
    {JobStatus::Done, "done"},
    {JobStatus::Failed, "failed"},
    {JobStatus::Aborted, "aborted"},
}};

} // namespace

QString englishStatusWord(JobStatus status) {
    for (const auto& [value, word] : words) {
        if (value == status) {
            return QString::fromLatin1(word);
        }
    }
    return {};
}

std::optional<JobStatus> jobStatusFromEnglish(const QString& word) {
    for (const auto& [value, english] : words) {
        if (word == QLatin1String(english)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace ombrel
