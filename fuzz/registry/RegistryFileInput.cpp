// Feeds arbitrary bytes to the registry file reader. The file sits in the user's configuration
// folder, where anything may have changed it: every file must read as a hive or be refused with
// a reason, and a hive that was read must survive being written and read again unchanged, since
// the program writes back what it read whenever it changes one value.

#include "FuzzInputs.h"
#include "registry/RegistryFileFormat.h"

#include <QByteArray>

void ombrel::fuzz::readRegistryFileInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RegistryFileParse read = parseRegistryFile(bytes, RegistryRoot::CurrentUser);
    if (!read.ok) {
        require(!read.error.isEmpty());
        return;
    }
    const QByteArray written = formatRegistryFile(read.hive, RegistryRoot::CurrentUser);
    const RegistryFileParse readAgain = parseRegistryFile(written, RegistryRoot::CurrentUser);
    require(readAgain.ok);
    require(formatRegistryFile(readAgain.hive, RegistryRoot::CurrentUser) == written);
}
