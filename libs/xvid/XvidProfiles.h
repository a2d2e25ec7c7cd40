#pragma once

#include <QString>

namespace ombrel {

// What a named profile of the configuration ("profile") allows. The names are those that the
// codec's releases have used; a name none of them used imposes no limits.
struct XvidProfile {
    QString name;
    int profileLevel = 0; // the bitstream's profile_and_level_indication; 0: the library's choice
    int maxWidth = 0;     // pixels; 0: no limit
    int maxHeight = 0;
    int maxBFrames = -1;    // consecutive B-frames; -1: no limit
    bool quarterPel = true; // tools the profile allows
    bool globalMotion = true;
    bool interlacing = true;
    // Video buffering verifier for the second pass, in bits and bits per second; 0: unchecked.
    int vbvSize = 0;
    int vbvInitial = 0;
    int vbvMaxRate = 0;
    int vbvPeakRate = 0;

    bool limitsFrameSize() const { return maxWidth > 0 && maxHeight > 0; }
};

// The profile of that name; "(unrestricted)" and unknown names give the profile without limits.
XvidProfile xvidProfileNamed(const QString& name);

} // namespace ombrel
