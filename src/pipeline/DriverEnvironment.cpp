/*
 * Fills a DriverEnvironment from the running machine: program folder, OS text, version, number and
 * date formats.
 */
#include "pipeline/DriverEnvironment.h"

#include "platform/FileVersionInfo.h"
#include "platform/Folders.h"
#include "platform/OsDescription.h"

namespace ombrel {

DriverEnvironment DriverEnvironment::system() {
    DriverEnvironment environment;
    environment.programFolder = folders::programFolder();
    environment.osDescription = ombrel::osDescription();
    // /proc/self/exe names the running executable on Linux; its version is read as three numbers.
    environment.ombrelVersion = FileVersionInfo(QStringLiteral("/proc/self/exe"))
                                    .fileVersion(FileVersionInfo::threeNumbers);
    environment.numbers = NumberFormat::system();
    environment.dates = DateTimeFormat::system();
    return environment;
}

} // namespace ombrel
