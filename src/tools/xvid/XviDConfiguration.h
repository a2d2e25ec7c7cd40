#pragma once

#include "platform/RegistryValue.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace ombrel {

class Registry;

using RegistryValues = QList<QPair<QString, RegistryValue>>;

// The XviD codec's registry key, HKEY_CURRENT_USER.
inline constexpr const char* kXviDRegistryKey = "Software\\GNU\\XviD";

// The "profile" value for the installed XviD's version text ("1.1.2 final"), compared exactly:
// "AS @ L5", "DXN HT PAL", "Home Theatre PAL", "Home", or "(unrestricted)" for any other text.
QString XviD_profile(const QString& xvidVersion);

// The fixed configuration written before each pass, in the order written. XviD_status is the job
// key "XviD_status" (the codec's status window).
RegistryValues XviD_fixed_configuration(bool XviD_status, const QString& xvidVersion);

// The values that differ between the passes.
struct XviDPassValues {
    int mode = 1;                       // 1: first pass, 2: second pass
    std::optional<qint64> desired_size; // kilobytes, written in the second pass only
    QString stats;                      // "<working folder>/1pass.stats"
    bool turbo = true;                  // job key "turbo"
    bool use_bvop = true;               // not job key "disable_bvops"
};

// "mode", "desired_size" (when given), "stats", "turbo", "use_bvop", in this order. A desired
// size is written as the 32-bit DWORD that holds it, a negative one as its two's complement, as
// the codec reads it back.
RegistryValues XviD_pass_values(const XviDPassValues& pass);

// Write the fixed configuration, and then a pass's values, into the codec's key. Registry writes
// are not checked: a pass that runs on other values shows it in its result.
void XviD_settings(Registry& registry, bool XviD_status, const QString& xvidVersion);
void XviD_pass_settings(Registry& registry, const XviDPassValues& pass);

// The text between the parentheses of "VirtualDub.video.SetCompData(" and ");" in a pass job list:
// the codec's state size in decimal, a comma and the state in standard Base64 between double
// quotes, or 0,"" when the codec cannot be opened or refuses its state. The codec reads the user's
// HKEY_CURRENT_USER registry, so call it after the pass's values are written.
QString XviD_comp_data(const QString& handler);

} // namespace ombrel
