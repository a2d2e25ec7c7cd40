/*
 * Renders a style sample. It paints a gradient picture, writes one dialogue line in the given
 * style as an ASS script, has libass render that script at the picture's size, and blends each
 * libass bitmap into the picture by its colour and coverage. One SampleRenderer, built the first
 * time sampleRenderer is called, holds libass's library and renderer for every later render. Each
 * render reads a new track from the script and frees it after blending. SubtitleSampleView keeps
 * the text from setText but redraws only in showStyle, so new text shows after the next showStyle
 * call.
 */
#include "gui/subtitles/SubtitleSample.h"

extern "C" {
#include <ass/ass.h>
}

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace ombrel {

namespace {

// The script's PlayRes: libass scales the style's sizes and margins from 640 × 360 to the frame
// size set in render, e.g. a 400 × 225 sample draws them at 0.625 times.
constexpr int scriptWidth = 640;
constexpr int scriptHeight = 360;

// Message callback that drops every libass message, so rendering prints nothing.
void silent(int, const char*, va_list, void*) {}

// libass's library and renderer, kept for the program's life: the font lookup is what costs.
class SampleRenderer {
public:
    SampleRenderer() {
        library_ = ass_library_init();
        ass_set_message_cb(library_, silent, nullptr);
        renderer_ = ass_renderer_init(library_);
        // Fonts are autodetected with sans-serif as the fallback family; the final 1 makes libass
        // update its font configuration here, so the costly lookup happens once.
        ass_set_fonts(renderer_, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    }
    ~SampleRenderer() {
        ass_renderer_done(renderer_);
        ass_library_done(library_);
    }
    SampleRenderer(const SampleRenderer&) = delete;
    SampleRenderer& operator=(const SampleRenderer&) = delete;

    // Parses the script into a new track that the caller frees with ass_free_track, even when no
    // images come back; gives null and no track when the script does not parse. The frame is taken
    // at 1000 ms, inside the dialogue's 0–10 s span.
    const ASS_Image* render(const QByteArray& script, QSize size, ASS_Track** track) {
        *track = ass_read_memory(library_, const_cast<char*>(script.constData()),
                                 size_t(script.size()), nullptr);
        if (!*track) {
            return nullptr;
        }
        ass_set_frame_size(renderer_, size.width(), size.height());
        return ass_render_frame(renderer_, *track, 1000, nullptr);
    }

private:
    ASS_Library* library_ = nullptr;
    ASS_Renderer* renderer_ = nullptr;
};

// Function-local static: built on the first sample, torn down at program exit.
SampleRenderer& sampleRenderer() {
    static SampleRenderer renderer;
    return renderer;
}

// The Dialogue line refers to the style named OMBRL, and its text is the whole given text on one
// line.
QByteArray sampleScript(const SubtitleStyle& style, const QString& text) {
    // A dialogue line is one line of the script: line breaks of the text become "\N".
    QString line = text;
    // CRLF is tried first so a Windows break gives one \N, not two: "a\r\nb" becomes "a\Nb".
    line.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\\N"));
    const QString script =
        QStringLiteral(
            "[Script Info]\nScriptType: v4.00+\nPlayResX: %1\nPlayResY: %2\n\n"
            "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
            "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
            "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, "
            "Encoding\n%3\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
            "MarginV, Effect, Text\nDialogue: 0,0:00:00.00,0:00:10.00,OMBRL,,0,0,0,,%4\n")
            .arg(scriptWidth)
            .arg(scriptHeight)
            .arg(buildStyleLine(style, SubtitleFormat::Ass), line);
    return script.toUtf8();
}

// RGB32 keeps every pixel an opaque QRgb, which blend reads and writes directly by scan line.
QImage background(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(70, 90, 120));
    gradient.setColorAt(1, QColor(150, 140, 120));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// Blends one libass layer: a single colour drawn through a coverage bitmap, clipped to the
// picture.
void blend(const ASS_Image* image, QImage& picture) {
    const int red = int(image->color >> 24);
    const int green = int((image->color >> 16) & 0xFF);
    const int blue = int((image->color >> 8) & 0xFF);
    // libass stores transparency, not opacity, in the low byte: colour 0xFFFFFF80 gives white at
    // opacity 127.
    const int opacity = 255 - int(image->color & 0xFF);
    // Clipping lets a bitmap placed partly outside the frame skip the rows and columns that fall
    // off the picture.
    const int top = std::max(image->dst_y, 0);
    const int bottom = std::min(image->dst_y + image->h, picture.height());
    const int left = std::max(image->dst_x, 0);
    const int right = std::min(image->dst_x + image->w, picture.width());
    for (int y = top; y < bottom; ++y) {
        const unsigned char* coverage =
            image->bitmap + std::ptrdiff_t(y - image->dst_y) * image->stride;
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = left; x < right; ++x) {
            // Coverage × opacity, from 0 to 65025 (255 × 255); zero leaves the pixel as it is.
            const int weight = coverage[x - image->dst_x] * opacity;
            if (weight == 0) {
                continue;
            }
            const QRgb pixel = row[x];
            const auto mix = [weight](int value, int target) {
                // Weighted mean rounded to nearest: value 100, target 200, weight 32640 gives
                // (100×32385 + 200×32640 + 32512) / 65025 = 150.
                return (value * (65025 - weight) + target * weight + 32512) / 65025;
            };
            row[x] =
                qRgb(mix(qRed(pixel), red), mix(qGreen(pixel), green), mix(qBlue(pixel), blue));
        }
    }
}

} // namespace

QImage renderSubtitleSample(const SubtitleStyle& style, const QString& text, QSize size) {
    QImage picture = background(size);
    ASS_Track* track = nullptr;
    const ASS_Image* images = sampleRenderer().render(sampleScript(style, text), size, &track);
    // Layers such as shadow, outline and glyph come in libass's drawing order and are blended in
    // that order; zero-sized ones are skipped.
    for (const ASS_Image* image = images; image; image = image->next) {
        if (image->w > 0 && image->h > 0) {
            blend(image, picture);
        }
    }
    // Freed only after blending, since the images come from rendering this track; null when the
    // script did not parse.
    if (track) {
        ass_free_track(track);
    }
    return picture;
}

SubtitleSampleView::SubtitleSampleView(QWidget* parent) : QWidget(parent) {
    setFixedSize(sampleSize);
}

void SubtitleSampleView::setText(const QString& text) {
    text_ = text;
}

void SubtitleSampleView::showStyle(const SubtitleStyle& style) {
    // Drawn at the screen's own pixel density, so a scaled desktop shows it sharp.
    const qreal ratio = devicePixelRatioF();
    // At ratio 1.5 the 400 × 225 view gets a 600 × 338 picture (337.5 rounds up).
    picture_ = renderSubtitleSample(style, text_, (QSizeF(sampleSize) * ratio).toSize());
    // Gives the picture a logical size of sampleSize, so drawImage at 0,0 fills the widget without
    // enlarging it.
    picture_.setDevicePixelRatio(ratio);
    update();
}

void SubtitleSampleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

} // namespace ombrel
