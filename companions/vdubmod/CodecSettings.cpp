/*
 * Chooses the Xvid settings for a pass: read from the current user's registry when no state blob
 * is given, otherwise decoded from the blob, with the decoder's reason put into the RunnerError.
 */
#include "vdubmod/CodecSettings.h"

#include "registry/Registry.h"
#include "vdubmod/RunnerError.h"
#include "xvid/XvidRegistry.h"
#include "xvid/XvidState.h"

namespace ombrel::vdub {

XvidSettings codecSettings(const std::optional<QByteArray>& state) {
    if (!state) {
        return readXvidRegistry(Registry(RegistryRoot::CurrentUser));
    }
    QString error;
    const std::optional<XvidSettings> settings = xvidSettingsFromState(*state, &error);
    if (!settings) {
        throw RunnerError("The XviD codec refuses the state of SetCompData: " +
                          error.toStdString());
    }
    return *settings;
}

} // namespace ombrel::vdub
