/*
 * Tests VideoCompressor::open and the Xvid settings it reads from a registry key, using the
 * codec's defaults for values that are absent or of the wrong type. setState swaps the whole
 * settings for a state blob and refuses altered or truncated blobs without changing anything.
 * resetState goes back to the registry. Each test gets a fresh registry file in its own temporary
 * home. The library is looked up through an environment variable on each open.
 */
#include "platform/VideoCompressor.h"
#include "registry/Registry.h"
#include "xvid/XvidState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

class VideoCompressorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Each test gets a new, empty registry file, so values written in one test never reach
        // another.
        registry_ = std::make_unique<Registry>(RegistryRoot::CurrentUser,
                                               home_.filePath("HKEY_CURRENT_USER.reg"));
    }

    std::unique_ptr<VideoCompressor> openXvid() {
        return VideoCompressor::open(QStringLiteral("xvid"), *registry_);
    }

    QTemporaryDir home_;
    std::unique_ptr<Registry> registry_;
};

// open accepts a handler whose first four characters match "xvid" without regard to case, whatever
// follows them. Shorter names, inner or leading spaces, and other codecs are refused.
TEST_F(VideoCompressorTest, OpensXvidByTheFirstFourCharactersOfItsHandlerInEitherCase) {
    const struct {
        const char* handler;
        bool opens;
    } cases[] = {
        {"xvid", true},   {"XVID", true},   {"XviD", true},  {"xvid5", true}, {"xvi", false},
        {"xvi d", false}, {" xvid", false}, {"divx", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VideoCompressor::open(QString::fromUtf8(c.handler), *registry_) != nullptr,
                  c.opens)
            << c.handler;
    }
    // Letters other than ASCII ones are not folded into "xvid".
    EXPECT_FALSE(VideoCompressor::open(QStringLiteral("xv\u0130d"), *registry_));
}

TEST_F(VideoCompressorTest, ReadsTheRegistryKeyWithTheCodecsDefaultsForWhatIsAbsent) {
    const QString key = VideoCompressor::kXvidRegistryKey;
    registry_->writeDWord(key, "motion_search", 3);
    // "MODE" still sets mode, so value names are matched without regard to case.
    registry_->writeDWord(key, "MODE", 2);
    registry_->writeString(key, "stats", "/work/1pass.stats");
    registry_->writeString(key, "vhq_mode", "4"); // of the wrong type: the default stays
    const auto compressor = openXvid();
    ASSERT_TRUE(compressor);
    XvidSettings expected;
    expected.motion_search = 3;
    expected.mode = 2;
    expected.stats = "/work/1pass.stats";
    EXPECT_EQ(compressor->settings(), expected);
}

TEST_F(VideoCompressorTest, SettingAStateReplacesTheRegistrySettingsCompletely) {
    XvidSettings fromState;
    fromState.mode = 2;
    fromState.desired_size = 700000;
    registry_->writeDWord(VideoCompressor::kXvidRegistryKey, "motion_search", 1);
    registry_->writeDWord(VideoCompressor::kXvidRegistryKey, "max_bframes", 0);
    const auto compressor = openXvid();
    ASSERT_TRUE(compressor);
    const XvidSettings fromRegistry = compressor->settings();
    EXPECT_EQ(fromRegistry.motion_search, 1u);

    QString error;
    ASSERT_TRUE(compressor->setState(xvidStateBlob(fromState), &error)) << error.toStdString();
    // The settings equal the blob alone: the motion_search value read from the registry is not
    // merged in.
    EXPECT_EQ(compressor->settings(), fromState);
    // state() gives back exactly the bytes that were set.
    EXPECT_EQ(compressor->state(), xvidStateBlob(fromState));

    QByteArray otherVersion = xvidStateBlob(fromRegistry);
    otherVersion[4] = 9;
    // A blob with byte 4 changed is refused, as is one cut to 40 bytes, and the settings from the
    // last good state stay.
    EXPECT_FALSE(compressor->setState(otherVersion, &error));
    EXPECT_FALSE(compressor->setState(xvidStateBlob(fromRegistry).left(40), &error));
    EXPECT_EQ(compressor->settings(), fromState);

    compressor->resetState();
    // After resetState, the settings read from the registry apply again.
    EXPECT_EQ(compressor->settings(), fromRegistry);
}

TEST_F(VideoCompressorTest, ReadsTheUsersRegistryByDefaultAndGoesBackToItOnReset) {
    // The default registry is found through XDG_CONFIG_HOME, which here points into the test's
    // temporary home.
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    Registry user(RegistryRoot::CurrentUser);
    user.writeDWord(VideoCompressor::kXvidRegistryKey, "vhq_mode", 4);

    // No registry is passed, so the user's registry is read.
    const auto compressor = VideoCompressor::open(QStringLiteral("xvid"));
    ASSERT_TRUE(compressor);
    QString error;
    const auto settings = xvidSettingsFromState(compressor->state(), &error);
    ASSERT_TRUE(settings) << error.toStdString();
    EXPECT_EQ(settings->vhq_mode, 4u);

    XvidSettings other;
    other.turbo = 1;
    const QByteArray blob = xvidStateBlob(other);
    ASSERT_TRUE(compressor->setState(blob, &error)) << error.toStdString();
    EXPECT_EQ(compressor->settings(), other);
    EXPECT_FALSE(compressor->setState(blob.left(20), &error));
    EXPECT_EQ(compressor->settings(), other);
    compressor->resetState();
    // After the failed setState left the settings unchanged, resetState brings back the value from
    // the user's registry.
    EXPECT_EQ(compressor->settings().vhq_mode, 4u);
}

TEST_F(VideoCompressorTest, FindsNoXvidCodecWhenTheLibraryIsAbsent) {
    QTemporaryDir emptyFolder;
    // The folder has no library in it, so open fails. Once the variable is unset, open succeeds
    // again, so each call looks the library up afresh.
    qputenv("OMBREL_XVID_LIBRARY_PATH", emptyFolder.path().toLocal8Bit());
    EXPECT_FALSE(openXvid());
    qunsetenv("OMBREL_XVID_LIBRARY_PATH");
    EXPECT_TRUE(openXvid());
}

} // namespace
} // namespace ombrel
