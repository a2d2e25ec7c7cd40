/*
 * Translates XviD settings and a picture format into the structures libxvidcore takes: a create
 * structure for the stream, a template frame structure, zones and plugin settings, all gathered in
 * XvidEncoderParameters. xvidEncoderParameters checks the size against the profile, fills the
 * create structure, then sorts and maps the zones. It then builds the frame flags from the aspect
 * ratio, the rate control and the motion settings, in that order, because the first-pass trimming
 * in applyMotionAndTools depends on the chosen rate control. Out-of-range numbers are clamped
 * rather than refused; only a bad size, frame rate, mode or two-pass target gives an error.
 * frameFor later derives each frame's structure from the template.
 */
#include "xvid/XvidEncoderParameters.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace ombrel {

namespace {

// Motion search presets, "none" to "ultra high": the search pattern and refinements, and the
// frame tools that go with them. Chroma motion, trellis quantisation and VHQ are settings of their
// own and added apart.
struct MotionPreset {
    // Motion search flags (XVID_ME_*).
    int motion;
    // Frame flags (XVID_VOP_*).
    int vop;
};

// Diamond search with half-pel refinement, for 16×16 blocks and for 8×8 blocks.
constexpr int kDiamonds16 = XVID_ME_ADVANCEDDIAMOND16 | XVID_ME_HALFPELREFINE16;
constexpr int kDiamonds8 = XVID_ME_ADVANCEDDIAMOND8 | XVID_ME_HALFPELREFINE8;

// Indexed by motion_search from 0 to 6. Each preset adds to the one before, and 8×8 search comes
// together with INTER4V.
const std::array<MotionPreset, 7> kMotionPresets{{
    {0, 0},
    {XVID_ME_ADVANCEDDIAMOND16, 0},
    {kDiamonds16, XVID_VOP_HALFPEL},
    {kDiamonds16 | kDiamonds8, XVID_VOP_HALFPEL | XVID_VOP_INTER4V},
    {kDiamonds16 | kDiamonds8 | XVID_ME_EXTSEARCH16,
     XVID_VOP_HALFPEL | XVID_VOP_INTER4V | XVID_VOP_HQACPRED},
    {kDiamonds16 | kDiamonds8 | XVID_ME_EXTSEARCH16 | XVID_ME_EXTSEARCH8,
     XVID_VOP_HALFPEL | XVID_VOP_INTER4V | XVID_VOP_HQACPRED},
    {kDiamonds16 | kDiamonds8 | XVID_ME_EXTSEARCH16 | XVID_ME_EXTSEARCH8 | XVID_ME_USESQUARES16,
     XVID_VOP_HALFPEL | XVID_VOP_INTER4V | XVID_VOP_HQACPRED},
}};

// Speed-ups of the B-frame search and of the refinements ("turbo").
constexpr int kTurboMotion = XVID_ME_FASTREFINE16 | XVID_ME_FASTREFINE8 | XVID_ME_SKIP_DELTASEARCH |
                             XVID_ME_FAST_MODEINTERPOLATE | XVID_ME_BFRAME_EARLYSTOP;

// Every rate-distortion addition to the motion search; a first pass without full1pass removes all
// of it.
constexpr int kRateDistortionMotion = XVID_ME_HALFPELREFINE16_RD | XVID_ME_HALFPELREFINE8_RD |
                                      XVID_ME_QUARTERPELREFINE16_RD | XVID_ME_QUARTERPELREFINE8_RD |
                                      XVID_ME_EXTSEARCH_RD | XVID_ME_CHECKPREDICTION_RD;

// The same for the frame flags.
constexpr int kRateDistortionVop = XVID_VOP_MODEDECISION_RD | XVID_VOP_FAST_MODEDECISION_RD |
                                   XVID_VOP_RD_BVOP | XVID_VOP_RD_PSNRHVSM;

// VHQ: rate-distortion mode decision, then ever wider rate-distortion refinement.
void applyVhq(quint32 mode, int& vop, int& motion) {
    // Modes above 4 act as 4, and each mode falls through to add those below it: mode 2 gives mode
    // decision plus 16×16 half- and quarter-pel refinement, and 0 adds nothing.
    switch (std::min<quint32>(mode, 4)) {
    case 4:
        motion |= XVID_ME_EXTSEARCH_RD;
        [[fallthrough]];
    case 3:
        motion |=
            XVID_ME_HALFPELREFINE8_RD | XVID_ME_QUARTERPELREFINE8_RD | XVID_ME_CHECKPREDICTION_RD;
        [[fallthrough]];
    case 2:
        motion |= XVID_ME_HALFPELREFINE16_RD | XVID_ME_QUARTERPELREFINE16_RD;
        [[fallthrough]];
    case 1:
        vop |= XVID_VOP_MODEDECISION_RD;
        break;
    default:
        break;
    }
}

int clampQuant(quint32 value) {
    // Quantisers run from 1 to 31: 0 becomes 1 and 40 becomes 31.
    return int(std::clamp<quint32>(value, 1, 31));
}

// Frame duration fincr/fbase seconds; the bitstream's time resolution (fbase) has 16 bits.
bool frameTiming(const XvidEncoderFormat& format, int& fincr, int& fbase) {
    // A rate with zero in either part has no frame duration.
    if (format.rateNumerator == 0 || format.rateDenominator == 0) {
        return false;
    }
    // rateNumerator frames per rateDenominator seconds: the numerator is the time base and the
    // denominator the increment.
    quint64 base = format.rateNumerator;
    quint64 increment = format.rateDenominator;
    const quint64 divisor = std::gcd(base, increment);
    base /= divisor;
    increment /= divisor;
    // Halving both keeps the ratio close while the base shrinks to 16 bits: 1000000/33367 ends as
    // fbase 62500 and fincr 2086, about 29.96 frames a second instead of 29.97.
    while (base > 65535) {
        base = (base + 1) / 2;
        increment = std::max<quint64>((increment + 1) / 2, 1);
    }
    // An increment still above 16 bits cannot be written, and the rate is refused.
    if (increment > 65535) {
        return false;
    }
    fbase = int(base);
    fincr = int(increment);
    return true;
}

// The pixel aspect ratio: a preset, a custom ratio, or the one that gives the display ratio.
void applyAspectRatio(const XvidSettings& settings, const XvidEncoderFormat& format,
                      xvid_enc_frame_t& frame) {
    static constexpr int kPresets[] = {XVID_PAR_11_VGA, XVID_PAR_43_PAL, XVID_PAR_43_NTSC,
                                       XVID_PAR_169_PAL, XVID_PAR_169_NTSC};
    quint64 x = settings.par_x;
    quint64 y = settings.par_y;
    // ar_mode 0 with an index from 0 to 4 picks a preset; an index past the table falls through to
    // par_x and par_y.
    if (settings.ar_mode == 0 && settings.aspect_ratio < std::size(kPresets)) {
        frame.par = kPresets[settings.aspect_ratio];
        return;
    }
    if (settings.ar_mode == 1) {
        // ar_mode 1 gives a display ratio; the pixel ratio is that ratio divided by the picture's
        // own. For example, 16:9 at 720×576 gives 9216:6480, which reduces to 64:45.
        x = quint64(settings.ar_x) * quint64(format.height);
        y = quint64(settings.ar_y) * quint64(format.width);
    }
    // A zero on either side falls back to square pixels.
    if (x == 0 || y == 0) {
        frame.par = XVID_PAR_11_VGA;
        return;
    }
    const quint64 divisor = std::gcd(x, y);
    x /= divisor;
    y /= divisor;
    // Each side is stored in 8 bits, so both are halved, rounding up and never below 1, until they
    // fit: 257:256 becomes 129:128.
    while (x > 255 || y > 255) {
        x = std::max<quint64>((x + 1) / 2, 1);
        y = std::max<quint64>((y + 1) / 2, 1);
    }
    frame.par = XVID_PAR_EXT;
    frame.par_width = int(x);
    frame.par_height = int(y);
}

void applyMotionAndTools(const XvidSettings& settings, const XvidProfile& profile,
                         XvidRateControl rateControl, xvid_enc_frame_t& frame) {
    // motion_search above 6 uses the strongest preset.
    const MotionPreset& preset = kMotionPresets[std::min<quint32>(settings.motion_search, 6)];
    int motion = preset.motion;
    int vop = preset.vop;
    int vol = 0;

    if (settings.quant_type != 0) {
        vol |= XVID_VOL_MPEGQUANT;
    }
    // Each bitstream tool needs both the setting and the profile's permission. Quarter-pel adds
    // quarter-pel refinement only at the block sizes whose half-pel refinement the preset already
    // has.
    if (settings.qpel && profile.quarterPel) {
        vol |= XVID_VOL_QUARTERPEL;
        if (motion & XVID_ME_HALFPELREFINE16) {
            motion |= XVID_ME_QUARTERPELREFINE16;
        }
        if (motion & XVID_ME_HALFPELREFINE8) {
            motion |= XVID_ME_QUARTERPELREFINE8;
        }
    }
    if (settings.gmc && profile.globalMotion) {
        vol |= XVID_VOL_GMC;
        motion |= XVID_ME_GME_REFINE;
    }
    if (settings.interlacing && profile.interlacing) {
        vol |= XVID_VOL_INTERLACING;
        if (settings.tff) {
            vop |= XVID_VOP_TOPFIELDFIRST;
        }
    }
    if (settings.chromame) {
        motion |= XVID_ME_CHROMA_PVOP | XVID_ME_CHROMA_BVOP;
    }
    if (settings.trellis_quant) {
        vop |= XVID_VOP_TRELLISQUANT;
    }
    if (settings.cartoon_mode) {
        vop |= XVID_VOP_CARTOON;
        motion |= XVID_ME_DETECT_STATIC_MOTION;
    }
    applyVhq(settings.vhq_mode, vop, motion);
    // RD_BVOP may be added on its own, without VHQ.
    if (settings.vhq_bframe) {
        vop |= XVID_VOP_RD_BVOP;
    }
    // vhq_metric 1 changes the rate-distortion measure only when some rate-distortion decision is
    // on.
    if (settings.vhq_metric == 1 && (vop & (XVID_VOP_MODEDECISION_RD | XVID_VOP_RD_BVOP))) {
        vop |= XVID_VOP_RD_PSNRHVSM;
    }
    if (settings.turbo) {
        motion |= kTurboMotion;
    }
    // The first pass only measures: without full1pass it leaves out the analyses that refine
    // the picture but hardly change how much each frame costs relative to the others.
    if (rateControl == XvidRateControl::FirstPass && !settings.full1pass) {
        vop &= ~(kRateDistortionVop | XVID_VOP_TRELLISQUANT | XVID_VOP_HQACPRED);
        motion &= ~(kRateDistortionMotion | XVID_ME_EXTSEARCH16 | XVID_ME_EXTSEARCH8 |
                    XVID_ME_USESQUARES16 | XVID_ME_USESQUARES8 | XVID_ME_CHROMA_PVOP |
                    XVID_ME_CHROMA_BVOP);
        // Such a first pass always gets the turbo speed-ups, whatever turbo says.
        motion |= kTurboMotion;
    }
    // The template frame carries these flags into every frameFor result.
    frame.vol_flags = vol;
    frame.vop_flags = vop;
    frame.motion = motion;
}

bool applyRateControl(const XvidSettings& settings, XvidEncoderParameters& parameters,
                      QString* error) {
    // Mode 0 is one pass at either a bitrate or a constant quantiser; modes 1 and 2 continue
    // below.
    switch (settings.mode) {
    case 0:
        parameters.rateControl = XvidRateControl::SinglePass;
        if (settings.bitrate > 0) {
            parameters.singlePass.version = XVID_VERSION;
            // Kilobits a second become bits a second, capped at the int range.
            parameters.singlePass.bitrate =
                int(std::min<quint64>(settings.bitrate * 1000ULL, std::numeric_limits<int>::max()));
            parameters.singlePass.reaction_delay_factor = 16;
            parameters.singlePass.averaging_period = 100;
            parameters.singlePass.buffer = 100;
        } else {
            // desired_quant is in hundredths, rounded to nearest: 450 gives 5 and 449 gives 4.
            parameters.frame.quant = clampQuant((settings.desired_quant + 50) / 100);
        }
        return true;
    case 1:
    case 2:
        break;
    default:
        *error = QStringLiteral("The XviD mode %1 is unknown: 0 is a single pass, 1 and 2 the "
                                "first and second of two passes.")
                     .arg(settings.mode);
        return false;
    }
    if (settings.stats.isEmpty()) {
        *error = QStringLiteral("The XviD two-pass mode needs the name of its statistics file.");
        return false;
    }
    parameters.statsPath = settings.stats;
    if (settings.mode == 1) {
        parameters.rateControl = XvidRateControl::FirstPass;
        // A first pass needs only the statistics path; discard1pass only keeps its output out of
        // the packets.
        parameters.discardOutput = settings.discard1pass != 0;
        return true;
    }

    parameters.rateControl = XvidRateControl::SecondPass;
    xvid_plugin_2pass2_t& pass2 = parameters.secondPass;
    pass2.version = XVID_VERSION;
    if (settings.use_2pass_bitrate) {
        if (settings.bitrate == 0) {
            *error = QStringLiteral("The XviD second pass has a bitrate of 0 kbit/s.");
            return false;
        }
        // A positive bitrate asks the second pass for an average rate instead of a size.
        pass2.bitrate =
            int(std::min<quint64>(settings.bitrate * 1000ULL, std::numeric_limits<int>::max()));
    } else {
        if (settings.desiredSizeKilobytes() <= 0) {
            *error = QStringLiteral("The XviD second pass has a desired size of %1 KB; it needs "
                                    "a positive size.")
                         .arg(settings.desiredSizeKilobytes());
            return false;
        }
        // A negative bitrate is the target size of the whole stream in kilobytes.
        pass2.bitrate = -settings.desiredSizeKilobytes();
    }
    // Percentages are capped at 100, and the key-frame threshold at 1000000, before the conversion
    // to int.
    pass2.keyframe_boost = int(std::min<quint32>(settings.keyframe_boost, 100));
    pass2.curve_compression_high = int(std::min<quint32>(settings.curve_compression_high, 100));
    pass2.curve_compression_low = int(std::min<quint32>(settings.curve_compression_low, 100));
    pass2.overflow_control_strength =
        int(std::min<quint32>(settings.overflow_control_strength, 100));
    pass2.max_overflow_improvement =
        int(std::min<quint32>(settings.twopass_max_overflow_improvement, 100));
    pass2.max_overflow_degradation =
        int(std::min<quint32>(settings.twopass_max_overflow_degradation, 100));
    pass2.kfreduction = int(std::min<quint32>(settings.kfreduction, 100));
    pass2.kfthreshold = int(std::min<quint32>(settings.kfthreshold, 1000000));
    // Each AVI frame costs an 8-byte chunk header and a 16-byte index entry besides its data.
    pass2.container_frame_overhead = settings.container_type == 1 ? 24 : 0;
    // The buffer model comes from the chosen profile, not from the settings.
    pass2.vbv_size = parameters.profile.vbvSize;
    pass2.vbv_initial = parameters.profile.vbvInitial;
    pass2.vbv_maxrate = parameters.profile.vbvMaxRate;
    pass2.vbv_peakrate = parameters.profile.vbvPeakRate;
    return true;
}

} // namespace

// Packs four characters with the first in the low byte: "XVID" gives 0x44495658.
quint32 fourccFromText(const char text[4]) {
    return quint32(quint8(text[0])) | quint32(quint8(text[1])) << 8 |
           quint32(quint8(text[2])) << 16 | quint32(quint8(text[3])) << 24;
}

xvid_enc_frame_t XvidEncoderParameters::frameFor(int frameNumber) const {
    xvid_enc_frame_t result = frame;
    // The zone in force is the last one that begins at or before the frame.
    const XvidZone* zone = nullptr;
    // A start of -1 lets a zone at frame 0 win. The >= lets a later zone with the same start
    // replace an earlier one, so with zones at 0, 0 and 50, frame 30 uses the second zone at 0.
    int zoneStart = -1;
    for (std::size_t index = 0; index < zoneSettings.size(); ++index) {
        const int start = int(zoneSettings[index].frame);
        if (start <= frameNumber && start >= zoneStart) {
            zone = &zoneSettings[index];
            zoneStart = start;
        }
    }
    if (!zone) {
        return result;
    }
    if (zone->greyscale) {
        result.vop_flags |= XVID_VOP_GREYSCALE;
    }
    if (zone->chroma_opt) {
        result.vop_flags |= XVID_VOP_CHROMAOPT;
    }
    if (zone->cartoon_mode) {
        result.vop_flags |= XVID_VOP_CARTOON;
        result.motion |= XVID_ME_DETECT_STATIC_MOTION;
    }
    // The zone's B-frame threshold replaces the template's, even when it is 0.
    result.bframe_threshold = qint32(zone->bvop_threshold);
    // A zone of type 1 forces a key frame only at its first frame; its later frames are left to
    // the encoder.
    if (zone->type == 1 && zoneStart == frameNumber) {
        result.type = XVID_TYPE_IVOP;
    }
    return result;
}

std::optional<XvidEncoderParameters> xvidEncoderParameters(const XvidSettings& settings,
                                                           const XvidEncoderFormat& format,
                                                           int defaultThreads, QString* error) {
    XvidEncoderParameters parameters;
    parameters.profile = xvidProfileNamed(settings.profile);
    const XvidProfile& profile = parameters.profile;

    // The size is checked before anything else is filled. Every error sets *error and returns no
    // parameters.
    if (format.width <= 0 || format.height <= 0) {
        *error = QStringLiteral("XviD cannot encode pictures of %1×%2 pixels.")
                     .arg(format.width)
                     .arg(format.height);
        return std::nullopt;
    }
    if (profile.limitsFrameSize() &&
        (format.width > profile.maxWidth || format.height > profile.maxHeight)) {
        *error = QStringLiteral("The XviD profile \"%1\" allows pictures up to %2×%3 pixels, "
                                "not %4×%5.")
                     .arg(profile.name)
                     .arg(profile.maxWidth)
                     .arg(profile.maxHeight)
                     .arg(format.width)
                     .arg(format.height);
        return std::nullopt;
    }

    xvid_enc_create_t& create = parameters.create;
    create.version = XVID_VERSION;
    create.profile = profile.profileLevel;
    create.width = format.width;
    create.height = format.height;
    if (!frameTiming(format, create.fincr, create.fbase)) {
        *error = QStringLiteral("XviD cannot encode at %1/%2 frames a second.")
                     .arg(format.rateNumerator)
                     .arg(format.rateDenominator);
        return std::nullopt;
    }
    // B-frames are off unless use_bvop is set. Otherwise there are at most 4, and no more than the
    // profile's limit when it has one (a negative maxBFrames means no limit). For example, 3 under
    // a profile allowing 1 gives 1.
    int bFrames = settings.use_bvop ? int(std::min<quint32>(settings.max_bframes, 4)) : 0;
    if (profile.maxBFrames >= 0) {
        bFrames = std::min(bFrames, profile.maxBFrames);
    }
    create.max_bframes = bFrames;
    // Packing and closed GOPs apply only with B-frames; without them packedBitstream stays false
    // and the encoder holds no picture back.
    if (bFrames > 0) {
        create.global |= settings.packed ? XVID_GLOBAL_PACKED : 0;
        create.global |= settings.closed_gov ? XVID_GLOBAL_CLOSED_GOP : 0;
    }
    parameters.packedBitstream = (create.global & XVID_GLOBAL_PACKED) != 0;
    create.max_key_interval = int(std::min<quint32>(settings.max_key_interval, 1 << 20));
    create.frame_drop_ratio = int(std::min<quint32>(settings.frame_drop_ratio, 100));
    create.bquant_ratio = int(std::min<quint32>(settings.bquant_ratio, 1000));
    create.bquant_offset = int(std::min<quint32>(settings.bquant_offset, 1000));
    const quint32 minimum[3] = {settings.min_iquant, settings.min_pquant, settings.min_bquant};
    const quint32 maximum[3] = {settings.max_iquant, settings.max_pquant, settings.max_bquant};
    for (int type = 0; type < 3; ++type) {
        create.min_quant[type] = clampQuant(minimum[type]);
        // A maximum below the minimum is raised to it: a minimum of 5 and a maximum of 3 give 5
        // and 5.
        create.max_quant[type] = std::max(clampQuant(maximum[type]), create.min_quant[type]);
    }
    // num_threads 0 takes defaultThreads, and a negative default becomes 0.
    create.num_threads = settings.num_threads > 0 ? int(std::min<quint32>(settings.num_threads, 64))
                                                  : std::max(defaultThreads, 0);
    create.num_slices = int(std::clamp<quint32>(settings.num_slices, 1, 64));

    // The library takes zones in the order of their first frames.
    parameters.zoneSettings = settings.zones;
    std::stable_sort(parameters.zoneSettings.begin(), parameters.zoneSettings.end(),
                     [](const XvidZone& a, const XvidZone& b) { return a.frame < b.frame; });
    for (const XvidZone& zone : parameters.zoneSettings) {
        xvid_enc_zone_t mapped{};
        // The frame and the weight or quantiser are capped to fit int; the increment is read over
        // a base of 100, so 150 means 1.5.
        mapped.frame = int(std::min<quint32>(zone.frame, std::numeric_limits<int>::max()));
        mapped.mode = zone.mode == 1 ? XVID_ZONE_QUANT : XVID_ZONE_WEIGHT;
        mapped.increment = int(std::min<quint32>(zone.mode == 1 ? zone.quant : zone.weight, 10000));
        mapped.base = 100;
        parameters.zones.push_back(mapped);
    }

    xvid_enc_frame_t& frame = parameters.frame;
    frame.version = XVID_VERSION;
    frame.type = XVID_TYPE_AUTO;
    // Rate control must come before applyMotionAndTools, which reads parameters.rateControl.
    applyAspectRatio(settings, format, frame);
    if (!applyRateControl(settings, parameters, error)) {
        return std::nullopt;
    }
    applyMotionAndTools(settings, profile, parameters.rateControl, frame);
    // Custom matrices need quant_type 2 and exactly 64 entries in each; otherwise only the
    // MPEG-quantisation flag reflects quant_type.
    if (settings.quant_type == 2 && settings.qmatrix_intra.size() == 64 &&
        settings.qmatrix_inter.size() == 64) {
        parameters.customMatrices = true;
        parameters.intraMatrix = settings.qmatrix_intra;
        parameters.interMatrix = settings.qmatrix_inter;
    }
    if (settings.lum_masking == 1 || settings.lum_masking == 2) {
        parameters.lumiMasking = true;
        parameters.lumiMaskingParameters.version = XVID_VERSION;
        // lum_masking 1 and 2 map to plugin methods 0 and 1; any other value leaves masking off.
        parameters.lumiMaskingParameters.method = settings.lum_masking == 2 ? 1 : 0;
    }

    static constexpr char kFourccs[3][5] = {"XVID", "DIVX", "DX50"};
    // fourcc_used from 0 to 2 picks "XVID", "DIVX" or "DX50"; any other value falls back to
    // "XVID".
    parameters.fourcc =
        fourccFromText(kFourccs[settings.fourcc_used < 3 ? settings.fourcc_used : 0]);
    return parameters;
}

} // namespace ombrel
