#include "job/BenchProgram.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel {

// Resets the status to Waiting so that the previous job's end is not read as this job's.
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
    // The single row is 0; any other name is reported absent as -1.
    return jobName == jobName_ ? 0 : -1;
}

std::unique_ptr<JobPipeline> makeBenchPipeline(BenchProgram& program, MessagesInfo& messages,
                                               const QString& folder) {
    JobPipeline::Environment environment;
    environment.driver = StageDriver::Environment::system();
    environment.driver.programFolder = QStringLiteral(OMBREL_PROGRAM_DIR);
    environment.driver.numbers = NumberFormat::c();
    environment.jobsFolder = QDir(folder).filePath(QStringLiteral("Jobs"));
    // The pipeline writes its job files here, so the folder must exist first; mkpath also succeeds
    // when it already does.
    QDir().mkpath(environment.jobsFolder);
    JobPipeline::Host host;
    host.queue = &program;
    host.tools = &program;
    host.messages = &messages;
    host.notices = &program;
    return std::make_unique<JobPipeline>(host, environment, VdmPreferences());
}

JobSettings benchJob(const bench::SourceClip& clip, const QString& source, const QString& folder,
                     const QString& runner, const QString& megabytes) {
    JobSettings job;
    job.VDM_path = runner;
    job.VDM_version = QStringLiteral("1.5.10.2");
    job.XviD_version = QStringLiteral("1.3.7 final");
    job.AVS_version = QStringLiteral("0.1.0.0");
    job.source = source;
    job.output = QDir(folder).filePath(clip.name + QStringLiteral("_new.avi"));
    // For example, "<folder>/clip_new.avi" gives "<folder>/clip_new.avi_Ombrel_temp".
    job.temp_dir = job.output + QStringLiteral("_Ombrel_temp");
    job.new_avi_size = megabytes;
    job.source_size = QFileInfo(source).size();
    job.source_encoder = QStringLiteral("XviD");
    job.frames = clip.frames();
    job.source_width = clip.width;
    job.source_height = clip.height;
    job.fps = QStringLiteral("25.000");
    job.time = clip.seconds;
    job.borders = false;
    job.XviD_status = false;
    job.del_temp = true;
    // At most the first two streams are carried, as audio1 and audio2; a clip without audio leaves
    // both unset.
    if (!clip.audio.isEmpty()) {
        job.audio1 = clip.audio.at(0);
    }
    if (clip.audio.size() > 1) {
        job.audio2 = clip.audio.at(1);
    }
    return job;
}

} // namespace ombrel
