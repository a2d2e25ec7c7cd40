/*
 * Estimates the picture quality a re-encode of each source at the requested size would reach,
 * without running a job. runEstimate reuses the encode command's argument parser. It turns each
 * accepted AVI's properties and the options into tool choices and passes them to estimateQuality,
 * so each source ends with either an estimate or a refusal. Results go to the terminal line by
 * line, or are gathered into one JSON array printed at the end.
 */
#include "cli/EstimateCommand.h"

#include "cli/EncodeChoices.h"
#include "cli/EncodeOptions.h"
#include "cli/TerminalMessages.h"
#include "platform/NumberFormat.h"
#include "quality/EstimateText.h"
#include "source/SourceAnalysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ombrel::cli {

namespace {

void printHelp(QTextStream& out) {
    out << "Usage: ombrel-cli estimate [--json] SOURCE... --size MB [OPTIONS]\n"
           "Tells how good each source would look re-encoded at the given size, from the same\n"
           "sizes a job computes (the sound, the AVI container, the frame after crop, resize and\n"
           "borders), without running anything: the video bitrate left, the bits per pixel of\n"
           "each frame, a word for it (good from "
        << goodBitsPerPixel << ", fair from " << fairBitsPerPixel
        << ", poor below) and the largest\n"
           "frame of the same shape that the size still makes good.\n\n"
           "Options: --size, --crop, --resize, --borders and --mp3 as for 'ombrel-cli encode'\n"
           "(its other options are accepted and change nothing), and\n"
           "  --json     print one JSON array with an object per source\n"
           "  --help     show this help\n\n"
           "Exit status: 0 when every source was estimated, 1 when any was refused, 2 for a "
           "usage error.\n";
}

// The suggestion keeps other key names than the struct: largestGoodWidth and largestGoodHeight
// appear as suggestedWidth and suggestedHeight.
QJsonObject estimateJson(const QualityEstimate& estimate) {
    return {{"bitsPerPixel", estimate.bitsPerPixel},
            {"videoKbps", estimate.videoKilobitsPerSecond},
            {"quality", QString::fromLatin1(pictureQualityWord(estimate.quality))},
            {"frameWidth", estimate.frameWidth},
            {"frameHeight", estimate.frameHeight},
            {"suggestedWidth", estimate.largestGoodWidth},
            {"suggestedHeight", estimate.largestGoodHeight},
            {"noRoomForVideo", estimate.noRoomForVideo}};
}

} // namespace

int runEstimate(CommandContext& context) {
    QStringList arguments = context.arguments;
    // Every "--json" is removed before parsing, wherever it stands, even after "--", because the
    // encode parser would refuse it as an unknown option.
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    const EncodeArguments parsed = parseEncodeArguments(arguments);
    if (parsed.help) {
        printHelp(context.out);
        return Success;
    }
    if (!parsed.options) {
        context.err << "ombrel-cli: estimate: " << parsed.error << '\n'
                    << "Try 'ombrel-cli estimate --help'.\n";
        return UsageError;
    }
    const EncodeOptions& options = *parsed.options;
    const NumberFormat numbers = NumberFormat::system();
    bool anyRefused = false;
    QJsonArray results;
    for (const QString& path : options.sources) {
        // A source can be refused at three points: the AVI analysis, the tool choices for its
        // properties, or an estimate that comes back empty. In each case refusal holds the reason.
        const SourceAnalysis analysis = analyseAvi(path);
        QString refusal;
        std::optional<QualityEstimate> estimate;
        if (!analysis.accepted()) {
            refusal = terminalText(analysis.refusal().text).trimmed();
        } else {
            const SourceToolChoices choices = toolChoicesFor(options, analysis.properties());
            if (!choices.choices) {
                refusal = choices.refusal;
            } else {
                estimate = estimateQuality({&analysis.properties(), *choices.choices,
                                            options.borders, options.size.toDouble()});
                if (!estimate) {
                    refusal = QStringLiteral("the source has no frames to estimate");
                }
            }
        }
        // One refused source is enough to make the exit status Failure, but the remaining sources
        // are still estimated.
        anyRefused = anyRefused || !estimate;
        if (json) {
            QJsonObject result{{"file", path}, {"estimated", bool(estimate)}};
            if (estimate) {
                result["estimate"] = estimateJson(*estimate);
            } else {
                result["refusal"] = refusal;
            }
            results.append(result);
        } else if (estimate) {
            context.out << path << ": " << estimateLine(*estimate, numbers) << '\n';
        } else {
            context.err << "ombrel-cli: " << path << ": " << refusal << '\n';
        }
    }
    if (json) {
        // JSON mode writes nothing per source, and its refusals go into the array rather than to
        // the error stream.
        context.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    }
    context.out.flush();
    return anyRefused ? Failure : Success;
}

} // namespace ombrel::cli
