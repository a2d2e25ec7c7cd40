#include "job/BenchProgram.h"

namespace ombrel {

void BenchProgram::setRow(const QString& jobName) {
    jobName_ = jobName;
    status_ = QStringLiteral("waiting...");
}

void BenchProgram::setJobStatus(const QString& jobName, JobStatus status) {
    if (jobName == jobName_) {
        status_ = englishStatusWord(status);
    }
}

int BenchProgram::rowOfJob(const QString& jobName) const {
    return jobName == jobName_ ? 0 : -1;
}

} // namespace ombrel
