/*
 * Checks how XvidSettings, read from named registry-like values laid over the codec's defaults,
 * are turned by xvidEncoderParameters into the library's create and frame structures and the
 * encoder's own choices, such as the rate control, zones and fourcc. settingsFrom wraps a QHash in
 * the lookup callback that XvidSettings::read takes. mapped runs the mapping for a 320×240 picture
 * at 25/1 frames with 2 as the thread argument, and reports any refusal through the test. One
 * table pairs values with a predicate over the result. A second table lists inputs that must be
 * refused with a given fragment in the error. A third checks how frame rates become an increment
 * over a base.
 */
#include "xvid/XvidEncoderParameters.h"

#include <QHash>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The configuration from registry-like values over the codec's defaults.
XvidSettings settingsFrom(const QHash<QString, XvidValue>& values) {
    // Names missing from the hash give nullopt, so read keeps the default for them; an empty hash
    // gives the plain default settings.
    return XvidSettings::read([&values](const QString& name) -> std::optional<XvidValue> {
        const auto found = values.constFind(name);
        return found == values.cend() ? std::nullopt : std::optional<XvidValue>(*found);
    });
}

XvidEncoderParameters mapped(const QHash<QString, XvidValue>& values,
                             XvidEncoderFormat format = {320, 240, 25, 1}) {
    QString error;
    // The 2 here is what the case without a num_threads value expects back as create.num_threads.
    const auto parameters = xvidEncoderParameters(settingsFrom(values), format, 2, &error);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function, and
    // that builds only in void functions; on a refusal a default-constructed value goes on to the
    // case's predicate.
    EXPECT_TRUE(parameters) << error.toStdString();
    return parameters ? *parameters : XvidEncoderParameters{};
}

// Shared bases for the pass cases: kSecondPass's desired_size 1000 is expected to come back as
// secondPass.bitrate -1000.
const QHash<QString, XvidValue> kFirstPass{{"mode", 1u}, {"stats", QString("/tmp/x.stats")}};
const QHash<QString, XvidValue> kSecondPass{
    {"mode", 2u}, {"stats", QString("/tmp/x.stats")}, {"desired_size", 1000u}};

// base is taken by value, so the constants stay untouched; QHash::insert of a whole hash replaces
// keys already present, so the values in more win.
QHash<QString, XvidValue> with(QHash<QString, XvidValue> base,
                               const QHash<QString, XvidValue>& more) {
    base.insert(more);
    return base;
}

// Every case uses mapped's default format, so format-dependent results such as fincr 1 over fbase
// 25 come from 320×240 at 25/1.
TEST(XvidEncoderParameters, MapsEachRegistryValueOntoTheLibrarysStructures) {
    // Each case holds a description that is printed on failure, the values laid over the defaults,
    // and a predicate that the mapped result must satisfy.
    struct Case {
        const char* what;
        QHash<QString, XvidValue> values;
        std::function<bool(const XvidEncoderParameters&)> holds;
    };
    const Case cases[] = {
        {"B-frames, packed, closed GOP by default",
         {},
         [](auto& p) {
             // The defaults are expected to give two B-frames, with both the packed and closed-GOP
             // global flags, and packedBitstream mirrors the packed flag.
             return p.create.max_bframes == 2 && p.packedBitstream &&
                    p.create.global == (XVID_GLOBAL_PACKED | XVID_GLOBAL_CLOSED_GOP);
         }},
        {"use_bvop 0: no B-frames, so neither packing nor closed GOP",
         {{"use_bvop", 0u}},
         [](auto& p) { return p.create.max_bframes == 0 && p.create.global == 0; }},
        {"max_bframes", {{"max_bframes", 1u}}, [](auto& p) { return p.create.max_bframes == 1; }},
        {"num_threads 0: the library's default thread count",
         {},
         [](auto& p) { return p.create.num_threads == 2; }},
        {"num_threads", {{"num_threads", 3u}}, [](auto& p) { return p.create.num_threads == 3; }},
        {"packed 0",
         {{"packed", 0u}},
         [](auto& p) { return p.create.global == XVID_GLOBAL_CLOSED_GOP && !p.packedBitstream; }},
        {"closed_gov 0",
         {{"closed_gov", 0u}},
         [](auto& p) { return p.create.global == XVID_GLOBAL_PACKED; }},
        {"bquant ratio and offset",
         {{"bquant_ratio", 150u}, {"bquant_offset", 100u}},
         [](auto& p) { return p.create.bquant_ratio == 150 && p.create.bquant_offset == 100; }},
        {"quantizer limits I, P, B",
         {{"min_iquant", 1u},
          {"max_iquant", 20u},
          {"min_pquant", 3u},
          {"max_pquant", 25u},
          {"min_bquant", 4u},
          {"max_bquant", 31u}},
         [](auto& p) {
             // Indexes 0, 1 and 2 of min_quant and max_quant carry the I, P and B limits, in that
             // order. In the next case min_iquant 0 must become 1 and max_pquant 99 must become
             // 31.
             return p.create.min_quant[0] == 1 && p.create.max_quant[0] == 20 &&
                    p.create.min_quant[1] == 3 && p.create.max_quant[1] == 25 &&
                    p.create.min_quant[2] == 4 && p.create.max_quant[2] == 31;
         }},
        {"quantizer limits beyond 1..31 are held to it",
         {{"min_iquant", 0u}, {"max_pquant", 99u}},
         [](auto& p) { return p.create.min_quant[0] == 1 && p.create.max_quant[1] == 31; }},
        {"max_key_interval",
         {{"max_key_interval", 300u}},
         [](auto& p) { return p.create.max_key_interval == 300; }},
        {"frame rate as increment over base",
         {},
         [](auto& p) { return p.create.fincr == 1 && p.create.fbase == 25; }},
        {"quant_type 1: MPEG quantisation",
         {{"quant_type", 1u}},
         [](auto& p) { return (p.frame.vol_flags & XVID_VOL_MPEGQUANT) && !p.customMatrices; }},
        {"quant_type 2: MPEG with the custom matrices",
         {{"quant_type", 2u}},
         [](auto& p) { return (p.frame.vol_flags & XVID_VOL_MPEGQUANT) && p.customMatrices; }},
        {"motion_search 6: extended search, 8×8 blocks, half pixels",
         {{"motion_search", 6u}, {"chromame", 0u}},
         [](auto& p) {
             // chromame 0 is given so that the last check shows that motion_search 6 on its own
             // adds no chroma estimation.
             return (p.frame.motion & XVID_ME_EXTSEARCH16) &&
                    (p.frame.motion & XVID_ME_EXTSEARCH8) &&
                    (p.frame.vop_flags & XVID_VOP_INTER4V) &&
                    (p.frame.vop_flags & XVID_VOP_HALFPEL) &&
                    !(p.frame.motion & XVID_ME_CHROMA_PVOP);
         }},
        {"motion_search 1: diamonds on whole pixels",
         {{"motion_search", 1u}, {"chromame", 0u}},
         [](auto& p) {
             // The comparison uses ==, so motion_search 1 may set no motion flag other than the
             // 16×16 advanced diamond, and no half pixels.
             return p.frame.motion == XVID_ME_ADVANCEDDIAMOND16 &&
                    !(p.frame.vop_flags & XVID_VOP_HALFPEL);
         }},
        {"chromame",
         {{"chromame", 1u}},
         [](auto& p) {
             // A single chromame value turns on chroma estimation for both P- and B-frames.
             return (p.frame.motion & XVID_ME_CHROMA_PVOP) &&
                    (p.frame.motion & XVID_ME_CHROMA_BVOP);
         }},
        {"vhq_mode 0",
         {{"vhq_mode", 0u}},
         [](auto& p) { return !(p.frame.vop_flags & XVID_VOP_MODEDECISION_RD); }},
        {"vhq_mode 2: mode decision and 16×16 refinement by rate-distortion",
         {{"vhq_mode", 2u}},
         [](auto& p) {
             // vhq_mode 2 refines only 16×16 blocks by rate-distortion; the next case shows that
             // mode 4 adds the 8×8 refinement and the extended search.
             return (p.frame.vop_flags & XVID_VOP_MODEDECISION_RD) &&
                    (p.frame.motion & XVID_ME_HALFPELREFINE16_RD) &&
                    !(p.frame.motion & XVID_ME_HALFPELREFINE8_RD);
         }},
        {"vhq_mode 4: wide search",
         {{"vhq_mode", 4u}},
         [](auto& p) {
             return (p.frame.motion & XVID_ME_EXTSEARCH_RD) &&
                    (p.frame.motion & XVID_ME_HALFPELREFINE8_RD);
         }},
        {"vhq_bframe",
         {{"vhq_bframe", 1u}},
         [](auto& p) { return (p.frame.vop_flags & XVID_VOP_RD_BVOP) != 0; }},
        {"trellis_quant 0",
         {{"trellis_quant", 0u}},
         [](auto& p) { return !(p.frame.vop_flags & XVID_VOP_TRELLISQUANT); }},
        {"trellis_quant 1",
         {{"trellis_quant", 1u}},
         [](auto& p) { return (p.frame.vop_flags & XVID_VOP_TRELLISQUANT) != 0; }},
        {"qpel",
         {{"qpel", 1u}},
         [](auto& p) {
             // qpel must set both the VOL flag and the matching 16×16 refinement in motion.
             return (p.frame.vol_flags & XVID_VOL_QUARTERPEL) &&
                    (p.frame.motion & XVID_ME_QUARTERPELREFINE16);
         }},
        {"gmc",
         {{"gmc", 1u}},
         [](auto& p) {
             // gmc likewise needs both the VOL flag and the refinement flag in motion.
             return (p.frame.vol_flags & XVID_VOL_GMC) && (p.frame.motion & XVID_ME_GME_REFINE);
         }},
        {"interlacing, top field first",
         {{"interlacing", 1u}, {"tff", 1u}},
         [](auto& p) {
             // Interlacing is a VOL flag, but the field order is set per frame in vop_flags.
             return (p.frame.vol_flags & XVID_VOL_INTERLACING) &&
                    (p.frame.vop_flags & XVID_VOP_TOPFIELDFIRST);
         }},
        {"cartoon_mode",
         {{"cartoon_mode", 1u}},
         [](auto& p) { return (p.frame.vop_flags & XVID_VOP_CARTOON) != 0; }},
        {"turbo",
         {{"turbo", 1u}},
         [](auto& p) {
             // turbo adds motion-search shortcuts: the fast 16×16 refinement and early stop for
             // B-frames.
             return (p.frame.motion & XVID_ME_FASTREFINE16) &&
                    (p.frame.motion & XVID_ME_BFRAME_EARLYSTOP);
         }},
        {"lum_masking 1: luminance masking",
         {{"lum_masking", 1u}},
         [](auto& p) { return p.lumiMasking && p.lumiMaskingParameters.method == 0; }},
        {"lum_masking 2: variance masking",
         {{"lum_masking", 2u}},
         [](auto& p) { return p.lumiMasking && p.lumiMaskingParameters.method == 1; }},
        {"a zone of half weight",
         {{"num_zones", 1u}, {"zone0_weight", 50u}},
         [](auto& p) {
             // A zone weight of 50 is expressed as increment 50 over base 100, that is a factor of
             // 0.5.
             return p.zones.size() == 1 && p.zones[0].mode == XVID_ZONE_WEIGHT &&
                    p.zones[0].increment == 50 && p.zones[0].base == 100;
         }},
        {"a greyscale zone",
         {{"num_zones", 1u}, {"zone0_greyscale", 1u}},
         [](auto& p) { return (p.frameFor(0).vop_flags & XVID_VOP_GREYSCALE) != 0; }},
        {"profile (unrestricted)",
         {{"profile", QString("(unrestricted)")}},
         [](auto& p) { return p.create.profile == 0 && p.create.max_bframes == 2; }},
        {"profile Home: one B-frame, no quarter pixels",
         {{"profile", QString("Home")}, {"qpel", 1u}},
         [](auto& p) {
             // The Home profile caps max_bframes at 1 and drops quarter pixels, even though qpel 1
             // was asked for.
             return p.create.profile == 0xf5 && p.create.max_bframes == 1 &&
                    !(p.frame.vol_flags & XVID_VOL_QUARTERPEL);
         }},
        {"fourcc_used 0: XVID", {}, [](auto& p) { return p.fourcc == fourccFromText("XVID"); }},
        {"fourcc_used 1: DIVX",
         {{"fourcc_used", 1u}},
         [](auto& p) { return p.fourcc == fourccFromText("DIVX"); }},
        {"mode 0 at bitrate 0: constant quantizer from desired_quant",
         {{"bitrate", 0u}, {"desired_quant", 400u}},
         [](auto& p) {
             // Worked number: with bitrate 0, desired_quant 400 gives a frame quantizer of 4, i.e.
             // 400 / 100.
             return p.rateControl == XvidRateControl::SinglePass && p.frame.quant == 4;
         }},
        {"mode 1: statistics, output discarded", kFirstPass,
         [](auto& p) {
             // With no discard1pass value, a first pass discards its output and writes statistics
             // to the given path.
             return p.rateControl == XvidRateControl::FirstPass && p.discardOutput &&
                    p.statsPath == "/tmp/x.stats";
         }},
        {"mode 1 with discard1pass 0 keeps the output", with(kFirstPass, {{"discard1pass", 0u}}),
         [](auto& p) { return !p.discardOutput; }},
        {"fast first pass leaves out rate-distortion and trellis",
         with(kFirstPass, {{"vhq_mode", 2u}, {"vhq_bframe", 1u}, {"trellis_quant", 1u}}),
         [](auto& p) {
             // In a fast first pass the rate-distortion and trellis flags are left out even though
             // the values ask for them.
             return !(p.frame.vop_flags &
                      (XVID_VOP_MODEDECISION_RD | XVID_VOP_RD_BVOP | XVID_VOP_TRELLISQUANT)) &&
                    !(p.frame.motion & XVID_ME_HALFPELREFINE16_RD);
         }},
        {"full1pass keeps them",
         with(kFirstPass, {{"full1pass", 1u}, {"vhq_mode", 2u}, {"trellis_quant", 1u}}),
         [](auto& p) {
             // With full1pass 1 the same requests come through.
             return (p.frame.vop_flags & XVID_VOP_MODEDECISION_RD) &&
                    (p.frame.vop_flags & XVID_VOP_TRELLISQUANT);
         }},
        {"mode 2: desired_size in kilobytes, 24 bytes of AVI overhead a frame", kSecondPass,
         [](auto& p) {
             // desired_size 1000 comes back negated as -1000, and the default container adds 24
             // bytes of overhead per frame.
             return p.rateControl == XvidRateControl::SecondPass && p.secondPass.bitrate == -1000 &&
                    p.secondPass.container_frame_overhead == 24;
         }},
        {"mode 2: the curve's values",
         with(kSecondPass, {{"keyframe_boost", 10u},
                            {"kfreduction", 20u},
                            {"kfthreshold", 1u},
                            {"curve_compression_high", 5u},
                            {"curve_compression_low", 6u}}),
         [](auto& p) {
             // The three overflow fields are given no values here, yet each is expected at 20.
             return p.secondPass.keyframe_boost == 10 && p.secondPass.kfreduction == 20 &&
                    p.secondPass.kfthreshold == 1 && p.secondPass.curve_compression_high == 5 &&
                    p.secondPass.curve_compression_low == 6 &&
                    p.secondPass.overflow_control_strength == 20 &&
                    p.secondPass.max_overflow_improvement == 20 &&
                    p.secondPass.max_overflow_degradation == 20;
         }},
        {"mode 2 outside AVI: no overhead", with(kSecondPass, {{"container_type", 0u}}),
         [](auto& p) { return p.secondPass.container_frame_overhead == 0; }},
        {"mode 2 at a bitrate", with(kSecondPass, {{"use_2pass_bitrate", 1u}, {"bitrate", 900u}}),
         [](auto& p) { return p.secondPass.bitrate == 900000; }},
        {"mode 2 under the Home profile checks the buffer",
         with(kSecondPass, {{"profile", QString("Home")}}),
         [](auto& p) { return p.secondPass.vbv_size == 3145728 && p.secondPass.vbv_maxrate > 0; }},
    };
    // EXPECT keeps the loop going, so every failing case is reported under its own description.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.holds(mapped(c.values))) << c.what;
    }
}

// Each refusal runs with 1 as the thread argument.
TEST(XvidEncoderParameters, RefusesWhatTheLibraryCannotRun) {
    const struct {
        QHash<QString, XvidValue> values;
        XvidEncoderFormat format;
        const char* expected;
    } cases[] = {
        {{{"mode", 5u}}, {320, 240, 25, 1}, "mode 5 is unknown"},
        {{{"mode", 1u}, {"stats", QString()}}, {320, 240, 25, 1}, "statistics file"},
        {with(kSecondPass, {{"desired_size", quint32(-5)}}), {320, 240, 25, 1}, "-5 KB"},
        {with(kSecondPass, {{"desired_size", 0u}}), {320, 240, 25, 1}, "0 KB"},
        {{}, {0, 240, 25, 1}, "0×240"},
        {{}, {320, 240, 0, 1}, "0/1 frames"},
        {{{"profile", QString("Home")}}, {1280, 720, 25, 1}, "up to 720×576"},
    };
    // quint32(-5) stores the bit pattern of -5; the expected "-5 KB" shows that the refusal prints
    // desired_size as a signed number.
    for (const auto& c : cases) {
        QString error;
        // The error string is made fresh for each case, so the text checked next can only come
        // from this call.
        EXPECT_FALSE(xvidEncoderParameters(settingsFrom(c.values), c.format, 1, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    }
}

// Worked numbers: 30000/1001 has no common divisor and stays fincr 1001 over fbase 30000, 50/2
// reduces to 1 over 25, and 24/1 gives 1 over 24.
TEST(XvidEncoderParameters, KeepsTheTimeResolutionWithinSixteenBits) {
    const struct {
        quint32 numerator, denominator;
        int fincr, fbase;
    } cases[] = {{30000, 1001, 1001, 30000}, {50, 2, 1, 25}, {24, 1, 1, 24}};
    for (const auto& c : cases) {
        // The format fields are width, height, then the frame-rate numerator and denominator.
        const XvidEncoderParameters p = mapped({}, {320, 240, c.numerator, c.denominator});
        EXPECT_EQ(p.create.fincr, c.fincr) << c.numerator;
        EXPECT_EQ(p.create.fbase, c.fbase) << c.numerator;
    }
}

} // namespace
} // namespace ombrel
