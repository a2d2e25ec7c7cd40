/*
 * Minimal end-of-job handling for StageDriver: once the last stage ends, it sets the job's status
 * from the output file and the failure flags and gives Start back.
 */
#include "pipeline/BasicCompletion.h"

#include "pipeline/StageDriver.h"

#include <QFileInfo>

namespace ombrel {

void BasicCompletion::JvCreateProcess6Terminate(StageDriver& driver, QObject* /*sender*/,
                                                int /*exitCode*/) {
    // An aborted job returns without its status or buttons being touched.
    if (driver.job_aborted) {
        return;
    }
    driver.clearRunning();
    const bool failed = driver.anyFailure();
    const bool outputExists =
        QFileInfo::exists(driver.job_file.readString(QStringLiteral("output")));
    driver.setJobStatus(outputExists && !failed ? QStringLiteral("done")
                                                : QStringLiteral("failed"));
    driver.host().buttons->setStartEnabled(true);
    driver.host().buttons->setStopEnabled(false);
}

} // namespace ombrel
