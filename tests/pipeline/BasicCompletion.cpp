/*
 * Ends a test job unless aborted: clears the running stage, sets Done or Failed from the output
 * file and any failure, then idles.
 */
#include "BasicCompletion.h"

#include "pipeline/StageDriver.h"

#include <QFileInfo>

namespace ombrel {

void BasicCompletion::completeJob(StageDriver& driver) {
    if (driver.aborted()) {
        return;
    }
    driver.clearRunning();
    const bool outputExists = QFileInfo::exists(driver.job().output);
    driver.setJobStatus(outputExists && !driver.anyFailure() ? JobStatus::Done : JobStatus::Failed);
    driver.markIdle();
}

} // namespace ombrel
