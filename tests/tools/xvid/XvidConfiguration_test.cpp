/*
 * Tests how the Xvid codec's registry values are built and written. It checks the fixed
 * configuration list in its order, the profile chosen by the version text, and the per-pass
 * values. It then checks that writing fixed settings and then pass settings leaves the job's
 * choices in place. Last, it checks the state handed out by xvidCompData as a byte size and
 * standard base64, and that the state decodes back to the settings written. The registry tests
 * point XDG_CONFIG_HOME at a temporary folder, so the codec's default user registry is the same
 * file the test reads.
 */
#include "tools/xvid/XvidConfiguration.h"

#include "registry/Registry.h"
#include "xvid/XvidState.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// One expected registry value: a name with either a DWORD number or a string.
struct Expected {
    const char* name;
    std::variant<quint32, const char*> value;
};

// The sizes are asserted first, so the loop never indexes past either list. Then each position
// must match by name, by type (DWORD or string) and by value, so order counts as well as content.
void expectValues(const RegistryValues& values, const std::vector<Expected>& expected) {
    ASSERT_EQ(values.size(), qsizetype(expected.size()));
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto& [name, value] = values[qsizetype(index)];
        EXPECT_EQ(name, expected[index].name) << index;
        if (const auto* number = std::get_if<quint32>(&expected[index].value)) {
            EXPECT_EQ(value, RegistryValue::fromDWord(*number)) << name.toStdString();
        } else {
            EXPECT_EQ(value,
                      RegistryValue::fromString(std::get<const char*>(expected[index].value)))
                << name.toStdString();
        }
    }
}

TEST(XvidConfiguration, WritesTheFixedConfigurationInItsOrder) {
    // Order is the one listed, not alphabetical ("quality" first, "Brightness" late). "1.1.2
    // final" selects profile "Home", as in the profile table below.
    expectValues(xvidFixedConfiguration(true, "1.1.2 final"), {
                                                                  {"quality", "(User defined)"},
                                                                  {"bquant_offset", 100u},
                                                                  {"bquant_ratio", 150u},
                                                                  {"chromame", 1u},
                                                                  {"container_type", 1u},
                                                                  {"desired_quant", 200u},
                                                                  {"discard1pass", 1u},
                                                                  {"display_status", 1u},
                                                                  {"full1pass", 0u},
                                                                  {"gmc", 0u},
                                                                  {"keyframe_boost", 10u},
                                                                  {"kfreduction", 20u},
                                                                  {"kfthreshold", 1u},
                                                                  {"lum_masking", 0u},
                                                                  {"max_bframes", 1u},
                                                                  {"max_bquant", 31u},
                                                                  {"max_iquant", 31u},
                                                                  {"max_key_interval", 300u},
                                                                  {"max_pquant", 31u},
                                                                  {"min_iquant", 1u},
                                                                  {"min_bquant", 1u},
                                                                  {"min_pquant", 1u},
                                                                  {"motion_search", 6u},
                                                                  {"num_zones", 1u},
                                                                  {"packed", 1u},
                                                                  {"profile", "Home"},
                                                                  {"quant_type", 0u},
                                                                  {"qpel", 0u},
                                                                  {"use_2pass_bitrate", 0u},
                                                                  {"use_bvop", 1u},
                                                                  {"vhq_bframe", 1u},
                                                                  {"vhq_mode", 2u},
                                                                  {"zone0_weight", 100u},
                                                                  {"trellis_quant", 0u},
                                                                  {"Brightness", 0u},
                                                                  {"zone0_greyscale", 0u},
                                                                  {"zone0_mode", 0u},
                                                                  {"zone0_type", 0u},
                                                                  {"ar_mode", 0u},
                                                                  {"aspect_ratio", 0u},
                                                                  {"cartoon_mode", 0u},
                                                                  {"credits_end", 0u},
                                                                  {"credits_start", 0u},
                                                                  {"fourcc_used", 0u},
                                                                  {"interlacing", 0u},
                                                                  {"FilmEffect", 0u},
                                                              });
}

// Matching is on the exact text: "1.1.2 Final" differs only in case and still falls to
// "(unrestricted)", as do unknown versions and the empty string.
TEST(XvidConfiguration, ChoosesTheProfileByTheExactVersionText) {
    const struct {
        const char* version;
        const char* profile;
    } cases[] = {
        {"1.0.3 final", "AS @ L5"},
        {"1.1.0 beta", "DXN HT PAL"},
        {"1.1.0 final", "Home Theatre PAL"},
        {"1.2. alpha", "Home Theatre PAL"},
        {"1.1.2 final", "Home"},
        {"1.1.1 final", "(unrestricted)"},
        {"1.3.7 final", "(unrestricted)"},
        {"1.1.2 Final", "(unrestricted)"},
        {"", "(unrestricted)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xvidProfile(c.version), c.profile) << c.version;
    }
}

TEST(XvidConfiguration, WritesThePassValuesAfterwardsInTheirOrder) {
    // In the first pass there is no target size, so desired_size is left out; the two flags become
    // the DWORDs turbo and use_bvop, 1 or 0.
    expectValues(
        xvidPassValues({1, std::nullopt, "/out/a.avi_Ombrel_temp/1pass.stats", true, true}),
        {{"mode", 1u},
         {"stats", "/out/a.avi_Ombrel_temp/1pass.stats"},
         {"turbo", 1u},
         {"use_bvop", 1u}});
    // Here desired_size sits second, which is why the check with -12 picks out mid(1, 1). -12
    // stored as a DWORD is 2^32 − 12 = 4294967284 = 0xfffffff4.
    expectValues(xvidPassValues({2, 631636, "/t/1pass.stats", false, false}),
                 {{"mode", 2u},
                  {"desired_size", 631636u},
                  {"stats", "/t/1pass.stats"},
                  {"turbo", 0u},
                  {"use_bvop", 0u}});
    // A target below zero goes on unchanged, as the DWORD that holds it.
    expectValues(xvidPassValues({2, -12, "s", true, true}).mid(1, 1),
                 {{"desired_size", 0xfffffff4u}});
}

// Each test gets its own home folder. registry_ is built after home_ by declaration order, and
// SetUp then points XDG_CONFIG_HOME at that folder.
class XvidRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // The codec reads the user's registry: point it at this test's own.
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
        // Checks that the default user registry now resolves to registry_'s file; otherwise the
        // codec and the test would read different files.
        ASSERT_EQ(registry_.filePath(), Registry(RegistryRoot::CurrentUser).filePath());
    }
    QTemporaryDir home_;
    Registry registry_{RegistryRoot::CurrentUser, home_.filePath("Ombrel/HKEY_CURRENT_USER.reg")};
    const QString key_ = kXvidRegistryKey;
};

TEST_F(XvidRegistryTest, KeepsTheJobsChoicesThroughBothPasses) {
    // Both passes are tried, each time writing the fixed settings again before the pass settings.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        writeXvidSettings(registry_, false, "1.1.1 final");
        writeXvidPassSettings(registry_,
                              {mode, mode == 2 ? std::optional<qint64>(5000) : std::nullopt,
                               home_.filePath("1pass.stats"), true, false});
        // The values written afterwards take effect: display_status follows the first argument of
        // writeXvidSettings, and use_bvop follows the pass flag, even though the fixed list writes
        // 1.
        EXPECT_EQ(registry_.readDWord(key_, "display_status"), 0u);
        EXPECT_EQ(registry_.readDWord(key_, "use_bvop"), 0u);
        EXPECT_EQ(registry_.readString(key_, "profile"), "(unrestricted)");
        EXPECT_EQ(registry_.readDWord(key_, "mode"), quint32(mode));
    }
    writeXvidSettings(registry_, true, "1.1.1 final");
    writeXvidPassSettings(registry_, {1, std::nullopt, "s", false, true});
    EXPECT_EQ(registry_.readDWord(key_, "display_status"), 1u);
    EXPECT_EQ(registry_.readDWord(key_, "use_bvop"), 1u);
    // The turbo flag false gives 0, while both other choices are now 1.
    EXPECT_EQ(registry_.readDWord(key_, "turbo"), 0u);
}

// The state's size depends on the length of the statistics path, which walks it through the
// three remainders of a division by three.
TEST_F(XvidRegistryTest, HandsOutTheStateAsItsSizeAndStandardBase64) {
    // A decimal size, a comma, then quoted standard base64 with at most two '=' of padding.
    const QRegularExpression form(R"re(^(\d+),"([A-Za-z0-9+/]*={0,2})"$)re");
    QSet<int> remainders;
    // Each round makes the statistics path one character longer. Base64 of n bytes takes
    // 4·ceil(n/3) characters: for example, 7 bytes leave remainder 1 and give (2 + 1) × 4 = 12
    // characters ending in "==".
    for (int extra = 0; extra < 3; ++extra) {
        const QString stats = home_.filePath("1pass" + QString(extra, 'x') + ".stats");
        writeXvidSettings(registry_, true, "1.3.7 final");
        writeXvidPassSettings(registry_, {2, 700000, stats, true, true});

        const QString text = xvidCompData("xvid");
        const QRegularExpressionMatch match = form.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int size = match.captured(1).toInt();
        const QString encoded = match.captured(2);
        const QByteArray state = QByteArray::fromBase64(encoded.toLatin1());
        ASSERT_EQ(state.size(), size);
        // Encoding the decoded bytes again must give the same text, so the form is canonical,
        // without line breaks or extra padding.
        EXPECT_EQ(encoded, QString::fromLatin1(state.toBase64()));
        remainders.insert(size % 3);
        switch (size % 3) {
        case 0:
            EXPECT_EQ(encoded.size(), size / 3 * 4);
            EXPECT_FALSE(encoded.contains('='));
            break;
        case 1:
            EXPECT_EQ(encoded.size(), (size / 3 + 1) * 4);
            EXPECT_TRUE(encoded.endsWith("==")) << size;
            break;
        case 2:
            EXPECT_EQ(encoded.size(), (size / 3 + 1) * 4);
            EXPECT_TRUE(encoded.endsWith("=") && !encoded.endsWith("==")) << size;
            break;
        }

        QString error;
        // The state decodes back to the settings written: the statistics path, mode and target
        // size from the pass, and values from the fixed list (max_bframes 1, vhq_mode 2,
        // min_iquant 1).
        const std::optional<XvidSettings> settings = xvidSettingsFromState(state, &error);
        ASSERT_TRUE(settings) << error.toStdString();
        EXPECT_EQ(settings->stats, stats);
        EXPECT_EQ(settings->mode, 2u);
        EXPECT_EQ(settings->desired_size, 700000u);
        EXPECT_EQ(settings->max_bframes, 1u);
        EXPECT_EQ(settings->vhq_mode, 2u);
        EXPECT_EQ(settings->min_iquant, 1u);
    }
    // The padding cases above are only all proven if the three sizes hit every remainder.
    EXPECT_EQ(remainders, QSet<int>({0, 1, 2}));
}

TEST_F(XvidRegistryTest, GivesAnEmptyStateWhenNoCodecAnswers) {
    // A codec name other than "xvid" gives the empty form: size 0 and empty quotes.
    EXPECT_EQ(xvidCompData("divx"), "0,\"\"");
    QTemporaryDir emptyFolder;
    // With the library path pointed at an empty folder, the codec gives no state either; once the
    // variable is unset, a state comes back.
    qputenv("OMBREL_XVID_LIBRARY_PATH", emptyFolder.path().toLocal8Bit());
    EXPECT_EQ(xvidCompData("xvid"), "0,\"\"");
    qunsetenv("OMBREL_XVID_LIBRARY_PATH");
    EXPECT_NE(xvidCompData("xvid"), "0,\"\"");
}

} // namespace
} // namespace ombrel
