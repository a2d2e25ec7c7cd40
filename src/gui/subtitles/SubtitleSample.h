#pragma once

#include "subtitles/StyleLine.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace ombrel {

// One line of dialogue drawn by libass in a style, on a plain picture of `size` whose script
// resolution is 640 × 360, as the job burns it into the film. libass and its font lookup are set
// up once for the whole program, on first use.
QImage renderSubtitleSample(const SubtitleStyle& style, const QString& text, QSize size);

// The live sample under the style editors' controls: redrawn whenever the style changes.
class SubtitleSampleView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize sampleSize{400, 225};

    explicit SubtitleSampleView(QWidget* parent = nullptr);

    void setText(const QString& text);
    void showStyle(const SubtitleStyle& style);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QImage picture_;
};

} // namespace ombrel
