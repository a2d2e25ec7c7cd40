#include "xvid/XvidProfiles.h"

namespace ombrel {

namespace {

// MPEG-4 Advanced Simple profile at level 5 (0xf5): 720×576, 8 Mbit/s, a buffer of 112 × 16384
// bits.
XvidProfile advancedSimpleLevel5(const QString& name) {
    XvidProfile profile;
    profile.name = name;
    profile.profileLevel = 0xf5;
    profile.maxWidth = 720;
    profile.maxHeight = 576;
    profile.vbvSize = 112 * 16384;
    profile.vbvInitial = profile.vbvSize * 3 / 4;
    profile.vbvMaxRate = 8000000;
    profile.vbvPeakRate = 8000000;
    return profile;
}

// The home-theatre player profile: Advanced Simple at level 5 within 720×576 (PAL) or 720×480
// (NTSC), one B-frame at a time, neither quarter-pixel motion nor global motion compensation,
// a 384 KB buffer at 4854 kbit/s with peaks of 8 Mbit/s.
XvidProfile homeTheatre(const QString& name, int maxHeight) {
    XvidProfile profile;
    profile.name = name;
    profile.profileLevel = 0xf5;
    profile.maxWidth = 720;
    profile.maxHeight = maxHeight;
    profile.maxBFrames = 1;
    profile.quarterPel = false;
    profile.globalMotion = false;
    profile.vbvSize = 3145728;
    profile.vbvInitial = 2359296;
    profile.vbvMaxRate = 4854000;
    profile.vbvPeakRate = 8000000;
    return profile;
}

} // namespace

XvidProfile xvidProfileNamed(const QString& name) {
    if (name == QLatin1String("AS @ L5")) {
        return advancedSimpleLevel5(name);
    }
    for (const char* pal : {"Home", "Home Theatre PAL", "DXN HT PAL"}) {
        if (name == QLatin1String(pal)) {
            return homeTheatre(name, 576);
        }
    }
    for (const char* ntsc : {"Home Theatre NTSC", "DXN HT NTSC"}) {
        if (name == QLatin1String(ntsc)) {
            return homeTheatre(name, 480);
        }
    }
    XvidProfile unrestricted;
    unrestricted.name = name;
    return unrestricted;
}

} // namespace ombrel
