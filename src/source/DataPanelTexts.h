#pragma once

#include "platform/NumberFormat.h"
#include "source/SourceProperties.h"

#include <QString>
#include <vector>

namespace ombrel {

// The audio fields of the Data panel for one stream.
struct AudioPanelTexts {
    QString type;       // "Type:" the format word
    QString channels;   // "Channels:"
    QString sampleRate; // "Sample rate:" "44100 Hz"
    QString size;       // "Size:" "0.92 MB"
    QString bitrate;    // "Bitrate:" "128 kb/s"
};

// What the Data panel shows for a loaded source. The texts are final except `codecName`, which
// is the English name: the window shows its translation and keeps the English one, so the field
// can be translated again when the language changes.
struct DataPanelTexts {
    QString title; // the file name with every ".avi" removed
    int titlePointSize = 10;
    QString time;       // "Time:" "hh:mm:ss"
    QString frames;     // "Frames:"
    QString size;       // "Size:" "700.00 MB"
    QString fps;        // "Fps:" "23.976"; also the job key `fps`
    QString resolution; // "Resolution:" "640 x 480"
    QString codecName;  // "MPEG-4 codec:" English, see above
    QString bitrate;    // the video "Bitrate:" "1000 kb/s"
    // One entry per audio stream, in stream order; the "1st audio" / "2nd audio" buttons pick
    // which one the audio fields show.
    std::vector<AudioPanelTexts> audio;

    bool noAudioNoteShown() const { return audio.empty(); }
    bool audioButtonsShown() const { return audio.size() == 2; }
    // "Audio conversion" can only convert MP3 and AC3 streams, so it is enabled only when every
    // audio stream is one of them.
    bool audioConversionEnabled = false;
};

DataPanelTexts dataPanelTexts(const SourceProperties& source, const NumberFormat& format);

// The pieces, for callers that show one of them alone.
QString dataPanelTitle(const QString& path);
int dataPanelTitlePointSize(const QString& title);
QString runningTimeText(std::int64_t seconds);
// The file size in kilobytes, rounded, then in megabytes with two decimals: "700.00 MB".
QString fileSizeText(std::uint64_t bytes, const NumberFormat& format);
QString frameRateText(double frameRate, const NumberFormat& format);
AudioPanelTexts audioPanelTexts(const AudioStreamProperties& audio, const NumberFormat& format);
bool audioConversionPossible(const SourceProperties& source);

} // namespace ombrel
