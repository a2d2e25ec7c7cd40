#include "job/BenchProgram.h"

#include <QDir>

namespace ombrel {

void BenchProgram::setRow(const QString& jobName) {
    jobName_ = jobName;
    status_ = JobStatus::Waiting;
}

void BenchProgram::setJobStatus(const QString& jobName, JobStatus status) {
    if (jobName == jobName_) {
        status_ = status;
    }
}

int BenchProgram::rowOfJob(const QString& jobName) const {
    return jobName == jobName_ ? 0 : -1;
}

std::unique_ptr<JobPipeline> makeBenchPipeline(BenchProgram& program, MessagesInfo& messages,
                                               const QString& folder) {
    JobPipeline::Environment environment;
    environment.driver = StageDriver::Environment::system();
    environment.driver.programFolder = QStringLiteral(OMBREL_PROGRAM_DIR);
    environment.driver.numbers = NumberFormat::c();
    environment.jobsFolder = QDir(folder).filePath(QStringLiteral("Jobs"));
    QDir().mkpath(environment.jobsFolder);
    JobPipeline::Host host;
    host.queue = &program;
    host.tools = &program;
    host.messages = &messages;
    host.notices = &program;
    return std::make_unique<JobPipeline>(host, environment, VdmPreferences());
}

} // namespace ombrel
