#pragma once

#include "i18n/Marker.h"
#include "source/ByteSource.h"
#include "source/SourceProperties.h"

#include <QString>
#include <variant>

namespace ombrel {

// The texts of the refusals. They are English catalogue keys: the window shows their
// translations in the box named beside them.
inline constexpr char notValidAviText[] = NL_("It is not a valid AVI file!        ");
inline constexpr char unsupportedAudioText[] = NL_("This file contains unsupported audio format!");
inline constexpr char tooManyAudioStreamsText[] =
    NL_("Files with more than two audio streams are not supported.");

// Why a file cannot be loaded, and how the user is told.
struct SourceRefusal {
    enum class Box { Error, Warning };

    Box box = Box::Error;
    QString text;   // one of the texts above, untranslated
    QString detail; // what exactly was wrong, in English, for logs and the command line only
    // Whether the window shows `detail` below the text: for the refusals of files that are not
    // AVIs, whose reasons (FFmpeg's among them) say more than the text can. An AVI's refusal
    // shows its text alone.
    bool showDetail = false;
};

// The outcome of analysing one file: its properties, or the refusal.
class SourceAnalysis {
public:
    SourceAnalysis(SourceProperties properties) : outcome_(std::move(properties)) {}
    SourceAnalysis(SourceRefusal refusal) : outcome_(std::move(refusal)) {}

    bool accepted() const { return std::holds_alternative<SourceProperties>(outcome_); }
    // Only when accepted.
    const SourceProperties& properties() const { return std::get<SourceProperties>(outcome_); }
    // Only when refused.
    const SourceRefusal& refusal() const { return std::get<SourceRefusal>(outcome_); }

private:
    std::variant<SourceProperties, SourceRefusal> outcome_;
};

// Reads an AVI file's headers into its properties. Only the headers and the index are read,
// never the movie data, so the time taken grows with the index alone. The index shows how many
// frames and which audio data the file really holds. A file is refused with the error box when
// it cannot be opened or read, is not an AVI, has headers that run past the end of the file or
// of the chunk holding them, has no video stream or an index that lists none of its frames, or
// gives a zero frame rate or running time; with a warning box for an unsupported audio format
// or a third audio stream.
SourceAnalysis analyseAvi(const QString& path);

// The same analysis over bytes already at hand; `path` is only recorded in the properties.
SourceAnalysis analyseAvi(const ByteSource& bytes, const QString& path);

} // namespace ombrel
