#pragma once

#include "registry/RegistryValue.h"
#include "xvid/XvidRegistry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace ombrel {

class Registry;

using RegistryValues = QList<QPair<QString, RegistryValue>>;

// The "profile" value for the installed XviD's version text ("1.1.2 final"), compared exactly:
// "AS @ L5", "DXN HT PAL", "Home Theatre PAL", "Home", or "(unrestricted)" for any other text.
QString xvidProfile(const QString& xvidVersion);

// The fixed configuration written before each pass, in the order written. showStatus is the job
// key "XviD_status" (the codec's status window).
RegistryValues xvidFixedConfiguration(bool showStatus, const QString& xvidVersion);

// The values that differ between the passes.
struct XvidPassValues {
    int mode = 1;                       // 1: first pass, 2: second pass
    std::optional<qint64> desired_size; // kilobytes, written in the second pass only
    QString stats;                      // "<working folder>/1pass.stats"
    bool turbo = true;                  // job key "turbo"
    bool use_bvop = true;               // not job key "disable_bvops"
};

// "mode", "desired_size" (when given), "stats", "turbo", "use_bvop", in this order. A desired
// size is written as the 32-bit DWORD that holds it, a negative one as its two's complement, as
// the codec reads it back.
RegistryValues xvidPassValues(const XvidPassValues& pass);

// Write the fixed configuration, and then a pass's values, into the codec's key. Registry writes
// are not checked: a pass that runs on other values shows it in its result.
void writeXvidSettings(Registry& registry, bool showStatus, const QString& xvidVersion);
void writeXvidPassSettings(Registry& registry, const XvidPassValues& pass);

// The text between the parentheses of "VirtualDub.video.SetCompData(" and ");" in a pass job list:
// the codec's state size in decimal, a comma and the state in standard Base64 between double
// quotes, or 0,"" when the codec cannot be opened or refuses its state. The codec reads the user's
// HKEY_CURRENT_USER registry, so call it after the pass's values are written.
QString xvidCompData(const QString& handler);

} // namespace ombrel
