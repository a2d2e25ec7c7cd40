#include "job/BenchProgram.h"

namespace ombrel {

void BenchProgram::setRow(const QString& jobName) {
    jobName_ = jobName;
    status_ = QStringLiteral("waiting...");
}

void BenchProgram::setJobStatus(const QString& jobName, const QString& englishStatus) {
    if (jobName == jobName_) {
        status_ = englishStatus;
    }
}

int BenchProgram::rowOfJob(const QString& jobName) const {
    return jobName == jobName_ ? 0 : -1;
}

} // namespace ombrel
