#include "platform/VideoCompressor.h"
#include "registry/Registry.h"
#include "xvid/XvidState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(VideoCompressor, TurnsTextIntoFourCharacterCodes) {
    const struct {
        const char* text;
        quint32 flags;
        quint32 code;
    } cases[] = {
        {"xvid", MMIO_TOUPPER, 0x44495658}, // "XVID"
        {"vidc", MMIO_TOUPPER, 0x43444956}, // "VIDC"
        {"xvid", 0, 0x64697678},            // the code of the job lists' SetCompression line
        {"XviD", 0, 0x44697658},
        {"ab", MMIO_TOUPPER, 0x20204241}, // padded with blanks
        {"", 0, 0x20202020},
        {"divx5", MMIO_TOUPPER, 0x58564944}, // only four characters count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mmioStringToFOURCC(c.text, c.flags), c.code) << c.text;
    }
}

class VideoCompressorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        registry_ = std::make_unique<Registry>(RegistryRoot::CurrentUser,
                                               home_.filePath("HKEY_CURRENT_USER.reg"));
    }

    std::unique_ptr<VideoCompressor> openXvid() {
        return VideoCompressor::open(mmioStringToFOURCC("vidc", MMIO_TOUPPER),
                                     mmioStringToFOURCC("xvid", MMIO_TOUPPER), ICMODE_COMPRESS,
                                     *registry_);
    }

    QTemporaryDir home_;
    std::unique_ptr<Registry> registry_;
};

TEST_F(VideoCompressorTest, OpensXvidByItsCodesInEitherCaseAndNothingElse) {
    EXPECT_TRUE(openXvid());
    EXPECT_TRUE(VideoCompressor::open(mmioStringToFOURCC("vidc", 0), mmioStringToFOURCC("xvid", 0),
                                      ICMODE_COMPRESS, *registry_));
    EXPECT_FALSE(VideoCompressor::open(mmioStringToFOURCC("vidc", 0), mmioStringToFOURCC("divx", 0),
                                       ICMODE_COMPRESS, *registry_));
    EXPECT_FALSE(VideoCompressor::open(mmioStringToFOURCC("auds", 0), mmioStringToFOURCC("xvid", 0),
                                       ICMODE_COMPRESS, *registry_));
}

TEST_F(VideoCompressorTest, ReadsTheRegistryKeyWithTheCodecsDefaultsForWhatIsAbsent) {
    const QString key = VideoCompressor::kXvidRegistryKey;
    registry_->writeDWord(key, "motion_search", 3);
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
    EXPECT_EQ(compressor->settings(), fromState);
    EXPECT_EQ(compressor->state(), xvidStateBlob(fromState));

    QByteArray otherVersion = xvidStateBlob(fromRegistry);
    otherVersion[4] = 9;
    EXPECT_FALSE(compressor->setState(otherVersion, &error));
    EXPECT_FALSE(compressor->setState(xvidStateBlob(fromRegistry).left(40), &error));
    EXPECT_EQ(compressor->settings(), fromState);

    compressor->resetState();
    EXPECT_EQ(compressor->settings(), fromRegistry);
}

TEST_F(VideoCompressorTest, AnswersTheStateMessagesAsTheWindowsCallsDo) {
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    Registry user(RegistryRoot::CurrentUser);
    user.writeDWord(VideoCompressor::kXvidRegistryKey, "vhq_mode", 4);

    const HIC compressor = ICOpen(mmioStringToFOURCC("vidc", MMIO_TOUPPER),
                                  mmioStringToFOURCC("xvid", MMIO_TOUPPER), 0);
    ASSERT_NE(compressor, nullptr);
    const qint64 size = ICSendMessage(compressor, ICM_GETSTATE, 0, 0);
    ASSERT_GT(size, 16);
    QByteArray state(size, '\0');
    EXPECT_EQ(ICSendMessage(compressor, ICM_GETSTATE, quintptr(state.data()), quintptr(size - 1)),
              ICERR_BADSIZE);
    EXPECT_EQ(ICSendMessage(compressor, ICM_GETSTATE, quintptr(state.data()), quintptr(size)),
              ICERR_OK);
    QString error;
    const auto settings = xvidSettingsFromState(state, &error);
    ASSERT_TRUE(settings) << error.toStdString();
    EXPECT_EQ(settings->vhq_mode, 4u);

    XvidSettings other;
    other.turbo = 1;
    QByteArray blob = xvidStateBlob(other);
    EXPECT_EQ(ICSendMessage(compressor, ICM_SETSTATE, quintptr(blob.data()), quintptr(blob.size())),
              blob.size());
    EXPECT_EQ(compressor->settings(), other);
    EXPECT_EQ(ICSendMessage(compressor, ICM_SETSTATE, quintptr(blob.data()), 20), 0);
    EXPECT_EQ(ICSendMessage(compressor, ICM_SETSTATE, 0, 0), 0);
    EXPECT_EQ(compressor->settings().vhq_mode, 4u);
    EXPECT_EQ(ICSendMessage(compressor, 0x4010, 0, 0), ICERR_UNSUPPORTED);
    EXPECT_EQ(ICClose(compressor), ICERR_OK);
    EXPECT_EQ(ICSendMessage(nullptr, ICM_GETSTATE, 0, 0), ICERR_BADHANDLE);
}

TEST_F(VideoCompressorTest, FindsNoXvidCodecWhenTheLibraryIsAbsent) {
    QTemporaryDir emptyFolder;
    qputenv("OMBREL_XVID_LIBRARY_PATH", emptyFolder.path().toLocal8Bit());
    EXPECT_FALSE(openXvid());
    qunsetenv("OMBREL_XVID_LIBRARY_PATH");
    EXPECT_TRUE(openXvid());
}

} // namespace
} // namespace ombrel
