#include "pipeline/BasicCompletion.h"

#include "pipeline/StageDriver.h"

#include <QFileInfo>

namespace ombrel {

void BasicCompletion::JvCreateProcess6Terminate(StageDriver& driver, QObject* /*sender*/,
                                                int /*exitCode*/) {
    if (driver.job_aborted) {
        return;
    }
    driver.clearRunning();
    const bool failed = driver.setup_failed || driver.source_missing ||
                        driver.video_extract_failed || driver.first_pass_failed ||
                        driver.second_pass_failed || driver.mux_failed;
    const bool outputExists =
        QFileInfo::exists(driver.job_file.readString(QStringLiteral("output")));
    driver.setJobStatus(outputExists && !failed ? QStringLiteral("done")
                                                : QStringLiteral("failed"));
    driver.host().buttons->setStartEnabled(true);
    driver.host().buttons->setStopEnabled(false);
}

} // namespace ombrel
