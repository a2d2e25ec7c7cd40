#include "MainWindowFixture.h"

#include "jobs/SettingsKeys.h"
#include "registry/Registry.h"
#include "source/TestClips.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace ombrel::test {
namespace {

// 16 seconds of 320 × 240 at 25 frames a second with MP3 sound.
class QualityEstimateLine : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        clips_ = new ClipFolder;
        clip_ = clips_->generate(
            "clip.avi", testPicture(16, "320x240") + sineTone(16) +
                            QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-b:a", "128k"});
    }
    static void TearDownTestSuite() { delete clips_; }

    QString line() const { return control<QLabel>(controls::qualityEstimateLine)->text(); }
    QLineEdit* sizeEdit() const { return control<QComboBox>(controls::targetSizeList)->lineEdit(); }

    // A key as the window system delivers it to the focused size list.
    void press(Qt::Key key, const QString& text = {}) {
        auto* sizes = control<QComboBox>(controls::targetSizeList);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            QApplication::sendEvent(sizes, &event);
        }
    }
    void typeSize(const QString& megabytes) {
        sizeEdit()->clear();
        for (const QChar digit : megabytes) {
            press(Qt::Key(Qt::Key_0 + digit.digitValue()), QString(digit));
        }
    }

    static inline ClipFolder* clips_ = nullptr;
    static inline QString clip_;
};

TEST_F(QualityEstimateLine, FollowsTheTypedSizeAndAResize) {
    ASSERT_FALSE(clip_.isEmpty());
    createWindow();
    EXPECT_TRUE(line().isEmpty());
    window().openHandedOver({clip_});

    typeSize("2");
    const QString twoMegabytes = line();
    EXPECT_TRUE(twoMegabytes.startsWith("Video ")) << twoMegabytes.toStdString();
    EXPECT_TRUE(twoMegabytes.contains("bits per pixel: good")) << twoMegabytes.toStdString();
    typeSize("1");
    EXPECT_NE(line(), twoMegabytes);
    typeSize("2");

    // The same size over a frame more than five times larger, stored as the resizing tool does
    // when it closes: the window, active again, says what the size still makes good.
    Registry& settings = window().context().settings();
    settings.writeDWord(QString::fromLatin1(resizingSettingsKey), QStringLiteral("Width"), 720);
    settings.writeDWord(QString::fromLatin1(resizingSettingsKey), QStringLiteral("Height"), 576);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window(), &activate);
    const QString resized = line();
    EXPECT_TRUE(resized.contains("bits per pixel: poor")) << resized.toStdString();
    EXPECT_TRUE(resized.contains("(good up to ")) << resized.toStdString();
}

// Every key press recomputes the line: it must keep up with typing.
TEST_F(QualityEstimateLine, KeepsUpWithTyping) {
    ASSERT_FALSE(clip_.isEmpty());
    createWindow();
    window().openHandedOver({clip_});
    sizeEdit()->clear();
    std::vector<qint64> times;
    for (int key = 0; key < 200; ++key) {
        QElapsedTimer timer;
        timer.start();
        if (key % 4 == 3) {
            press(Qt::Key_Backspace, QStringLiteral("\b"));
        } else {
            press(Qt::Key(Qt::Key_1 + key % 9), QString::number(1 + key % 9));
        }
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    const double p95 = double(times[times.size() * 95 / 100]) / 1e6;
    RecordProperty("p95_ms", QString::number(p95, 'f', 2).toStdString());
    std::printf("estimate line: p95 of 200 key presses %.2f ms (goal < 16 ms)\n", p95);
    EXPECT_LT(p95, 16.0);
}

} // namespace
} // namespace ombrel::test
