/*
 * Checks the state blob that stores an XvidSettings: xvidStateBlob writes it,
 * xvidSettingsFromState reads it back or refuses it with an error, and the Base64 pair carries it
 * as text. The round trip uses settings far from the defaults, so a field that is dropped or
 * misread shows up as an inequality. The last test checks how XvidSettings::read falls back on
 * defaults.
 */
#include "xvid/XvidState.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Values of every kind the blob must carry: numbers, texts including a non-ASCII letter, a 64-byte
// matrix, and two zones, one default and one filled.
XvidSettings unusualSettings() {
    XvidSettings settings;
    settings.mode = 2;
    settings.desired_size = 631636;
    settings.motion_search = 3;
    settings.use_bvop = 0;
    settings.display_status = 0;
    settings.profile = QStringLiteral("Home");
    settings.stats = QStringLiteral("/tmp/film_new.avi_Ombrel_temp/1pass.stats");
    settings.quality = QStringLiteral("(User defined) é");
    settings.qmatrix_intra = QByteArray(64, char(20));
    settings.zones = {XvidZone{}, XvidZone{500, 1, 100, 400, 1, 1, 0, 0, 0}};
    return settings;
}

TEST(XvidState, GivesBackEveryValueOfTheConfiguration) {
    const XvidSettings settings = unusualSettings();
    const QByteArray blob = xvidStateBlob(settings);
    QString error;
    const std::optional<XvidSettings> back = xvidSettingsFromState(blob, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, settings);
    // Guards against a round trip that passes only because both sides are defaults.
    EXPECT_NE(*back, XvidSettings{});
    EXPECT_TRUE(blob.startsWith("OXVS"));
    // The header begins with the four bytes "OXVS", followed by a little-endian 32-bit layout
    // version at offset 4.
    EXPECT_EQ(qFromLittleEndian<quint32>(blob.constData() + 4), kXvidStateVersion);
}

TEST(XvidState, RefusesAnUnknownVersionAndEveryShortOrDamagedBlob) {
    const QByteArray blob = xvidStateBlob(unusualSettings());
    QString error;

    QByteArray otherVersion = blob;
    qToLittleEndian<quint32>(2, otherVersion.data() + 4);
    EXPECT_FALSE(xvidSettingsFromState(otherVersion, &error));
    EXPECT_TRUE(error.contains("layout version 2")) << error.toStdString();

    // Every strict prefix is refused, down to the empty blob.
    for (int size = 0; size < blob.size(); ++size) {
        EXPECT_FALSE(xvidSettingsFromState(blob.left(size), &error)) << size;
    }
    // A header that promises exactly the bytes left, but a value list cut short.
    QByteArray cut = blob.left(blob.size() - 3);
    // Offset 8 holds a 32-bit count of the bytes after a 16-byte header. Rewriting it makes the
    // count check pass, so the cut must be caught inside the value list.
    qToLittleEndian<quint32>(quint32(cut.size() - 16), cut.data() + 8);
    EXPECT_FALSE(xvidSettingsFromState(cut, &error));
    EXPECT_TRUE(error.contains("ends within value")) << error.toStdString();

    // One trailing byte past the count is refused as well.
    EXPECT_FALSE(xvidSettingsFromState(blob + "x", &error));
    QByteArray signature = blob;
    signature[0] = 'X';
    EXPECT_FALSE(xvidSettingsFromState(signature, &error));
    QByteArray unknownType = blob;
    // Byte 16 is the first byte after the header, the type tag of the first value.
    unknownType[16] = char(9);
    EXPECT_FALSE(xvidSettingsFromState(unknownType, &error));
    EXPECT_TRUE(error.contains("unknown type 9")) << error.toStdString();
}

// The known pairs cover padding with two, one and no "=" signs, and "/+" from the standard
// alphabet rather than the URL-safe one.
TEST(XvidState, TravelsAsStandardPaddedBase64AndComesBackWhole) {
    const struct {
        QByteArray state;
        QByteArray text;
    } known[] = {
        {"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"\xff\xef\xfe", "/+/+"},
    };
    for (const auto& k : known) {
        EXPECT_EQ(xvidStateToBase64(k.state), k.text);
        EXPECT_EQ(xvidStateFromBase64(k.text), k.state) << k.text.toStdString();
    }
    // States of every length up to far past where a line-wrapping encoder breaks its lines, which
    // between them hold every byte value.
    QByteArray state;
    for (int length = 0; length <= 300; ++length) {
        const QByteArray text = xvidStateToBase64(state);
        EXPECT_FALSE(text.contains('\n'));
        EXPECT_EQ(text.size() % 4, 0);
        EXPECT_EQ(xvidStateFromBase64(text), state) << length;
        // The byte is appended after encoding, so length 0 is checked first; length * 37 + 11 cut
        // to a char gives the test's spread of byte values.
        state.append(char(length * 37 + 11));
    }
}

// A text where a number belongs, and a number where a text belongs, both fall back on the default.
// The expectations show that the default motion_search is 6. num_zones 1000 is held to kMaxZones
// default zones.
TEST(XvidSettings, TakesTheDefaultForAbsentValuesAndValuesOfAnotherType) {
    const XvidSettings settings = XvidSettings::read([](const QString& name) {
        if (name == "motion_search") {
            return std::optional<XvidValue>(QString("6")); // a text where a DWORD belongs
        }
        if (name == "profile") {
            return std::optional<XvidValue>(7u);
        }
        if (name == "vhq_mode") {
            return std::optional<XvidValue>(4u);
        }
        if (name == "num_zones") {
            return std::optional<XvidValue>(1000u);
        }
        return std::optional<XvidValue>();
    });
    XvidSettings expected;
    expected.vhq_mode = 4;
    expected.zones.assign(XvidSettings::kMaxZones, XvidZone{});
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(settings.motion_search, 6u);
    EXPECT_EQ(settings.profile, "(unrestricted)");
}

} // namespace
} // namespace ombrel
