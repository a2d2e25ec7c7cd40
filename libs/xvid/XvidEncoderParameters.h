#pragma once

#include "xvid/XvidProfiles.h"
#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>
#include <xvid.h>

namespace ombrel {

// The pictures handed to the encoder.
enum class XvidInputFormat {
    Yuv420, // planar Y, U, V with 4:2:0 sampling (I420)
    Bgr24,  // packed blue, green, red bytes
    Bgr32,  // packed blue, green, red and an unused byte
};

struct XvidEncoderFormat {
    int width = 0;
    int height = 0;
    // Frames per second as a fraction, numerator over denominator (25/1, 30000/1001).
    quint32 rateNumerator = 25;
    quint32 rateDenominator = 1;
    XvidInputFormat input = XvidInputFormat::Yuv420;
    // RGB pictures whose first row in memory is the bottom row, as Windows bitmaps keep them.
    bool bottomUp = false;
};

enum class XvidRateControl {
    SinglePass, // mode 0
    FirstPass,  // mode 1: writes the statistics file
    SecondPass, // mode 2: reads it and aims at the desired size
};

// The configuration mapped onto libxvidcore's structures, ready for XVID_ENC_CREATE and
// XVID_ENC_ENCODE. Pointers inside the structures (zones, plug-ins, file names, matrices, the
// pictures) are left null: the encoder points them at storage it owns.
struct XvidEncoderParameters {
    XvidRateControl rateControl = XvidRateControl::SinglePass;
    XvidProfile profile;

    xvid_enc_create_t create{};
    std::vector<xvid_enc_zone_t> zones; // as the library takes them
    std::vector<XvidZone> zoneSettings; // for the flags each zone adds to its frames

    // Rate control plug-ins: one of the first three, by rateControl (single pass with a bitrate
    // of 0 runs at the constant quantizer frame.quant instead).
    xvid_plugin_single_t singlePass{};
    QString statsPath;
    xvid_plugin_2pass2_t secondPass{};
    bool lumiMasking = false;
    xvid_plugin_lumimasking_t lumiMaskingParameters{};

    // The flags of every frame before zones apply (frameFor() adds the zone's).
    xvid_enc_frame_t frame{};
    bool customMatrices = false;
    QByteArray intraMatrix;
    QByteArray interMatrix;

    // B-frames are packed into the following frame's data, so one frame goes in and one comes
    // out; the encoder then needs to know the last frame to end the stream cleanly.
    bool packedBitstream = false;
    // The first pass hands out frames without data: only its statistics are kept.
    bool discardOutput = false;
    quint32 fourcc = 0; // "XVID", "DIVX" or "DX50" as a little-endian number

    // The frame structure for frame number n (counted from 0) with the flags of its zone.
    xvid_enc_frame_t frameFor(int frameNumber) const;
};

// Maps a configuration and a picture format onto the library, as the codec's video-for-Windows
// front end does. defaultThreads is the thread count taken when num_threads is 0.
// Nothing, with the reason in *error, for a configuration the library cannot run: an unknown mode,
// a frame size beyond the profile, a second pass without a positive size, a pass without a
// statistics file name, a picture or frame rate that is not positive.
std::optional<XvidEncoderParameters> xvidEncoderParameters(const XvidSettings& settings,
                                                           const XvidEncoderFormat& format,
                                                           int defaultThreads, QString* error);

// The four-character code as the little-endian number an AVI stream header holds.
quint32 fourccFromText(const char text[4]);

} // namespace ombrel
