#include "cli/InfoCommand.h"

#include "platform/NumberFormat.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ombrel::cli {

namespace {

// Values start in this column (counted from 0), after the longest label.
constexpr int valueColumn = 20;

void printHelp(QTextStream& out) {
    out << "Usage: ombrel-cli info [--json] [--] FILE...\n"
           "Shows what Ombrel reads from each AVI file: the fields of the Data panel, or why\n"
           "the file cannot be loaded.\n\n"
           "Options:\n"
           "  --json     print one JSON array with an object per file\n"
           "  --help     show this help\n"
           "  --version  show the version\n"
           "  --         take every later argument as a file\n\n"
           "Exit status: 0 when every file was read, 1 when any was refused, 2 for a usage "
           "error.\n";
}

void usageError(CommandContext& context, const QString& message) {
    context.err << "ombrel-cli: info: " << message << '\n' << "Try 'ombrel-cli info --help'.\n";
}

QString field(int indent, const QString& label, const QString& value) {
    const QString lead = QString(indent, u' ') + label;
    return lead.leftJustified(valueColumn - 1) + u' ' + value + u'\n';
}

void printPanel(QTextStream& out, const QString& path, const DataPanelTexts& texts) {
    out << path << '\n'
        << field(2, "Title:", texts.title) << field(2, "Time:", texts.time)
        << field(2, "Frames:", texts.frames) << field(2, "Size:", texts.size)
        << field(2, "Fps:", texts.fps) << field(2, "Resolution:", texts.resolution)
        << field(2, "MPEG-4 codec:", texts.codecName) << field(2, "Bitrate:", texts.bitrate);
    if (texts.noAudioNoteShown()) {
        out << "  No audio stream\n";
    }
    const char* names[] = {"1st audio", "2nd audio"};
    for (std::size_t i = 0; i < texts.audio.size() && i < 2; ++i) {
        const AudioPanelTexts& audio = texts.audio[i];
        out << "  " << names[i] << '\n'
            << field(4, "Type:", audio.type) << field(4, "Channels:", audio.channels)
            << field(4, "Sample rate:", audio.sampleRate) << field(4, "Size:", audio.size)
            << field(4, "Bitrate:", audio.bitrate);
    }
    out << field(2,
                 "Audio conversion:", texts.audioConversionEnabled ? "available" : "not available");
}

QJsonObject panelJson(const DataPanelTexts& texts) {
    QJsonArray audio;
    for (const AudioPanelTexts& stream : texts.audio) {
        audio.append(QJsonObject{{"type", stream.type},
                                 {"channels", stream.channels},
                                 {"sampleRate", stream.sampleRate},
                                 {"size", stream.size},
                                 {"bitrate", stream.bitrate}});
    }
    return {{"title", texts.title},     {"time", texts.time},
            {"frames", texts.frames},   {"size", texts.size},
            {"fps", texts.fps},         {"resolution", texts.resolution},
            {"codec", texts.codecName}, {"bitrate", texts.bitrate},
            {"audio", audio},           {"audioConversion", texts.audioConversionEnabled}};
}

QJsonObject propertiesJson(const SourceProperties& source) {
    QJsonArray audio;
    for (const auto* stream : {&source.firstAudio, &source.secondAudio}) {
        if (!*stream) {
            continue;
        }
        const AudioStreamProperties& a = **stream;
        audio.append(QJsonObject{{"format", a.formatWord},
                                 {"formatTag", a.formatTag},
                                 {"channels", a.channels},
                                 {"sampleRate", qint64(a.sampleRate)},
                                 {"averageBytesPerSecond", qint64(a.averageBytesPerSecond)},
                                 {"averageFromIndex", a.averageFromIndex},
                                 {"sizeMB", a.sizeMB}});
    }
    return {{"fileSize", qint64(source.fileSize)},
            {"width", qint64(source.width)},
            {"height", qint64(source.height)},
            {"frameRate", source.frameRate},
            {"totalFrames", qint64(source.totalFrames)},
            {"runningTime", qint64(source.runningTime)},
            {"handlerCode", source.handlerCode},
            {"codec", source.codecName},
            {"riffSize", qint64(source.riffSize)},
            {"videoBitrate", qint64(source.videoBitrate)},
            {"audio", audio}};
}

QJsonObject refusalJson(const SourceRefusal& refusal) {
    return {{"box", refusal.box == SourceRefusal::Box::Error ? "error" : "warning"},
            {"text", refusal.text},
            {"detail", refusal.detail}};
}

QString refusalLine(const QString& path, const SourceRefusal& refusal) {
    QString line = QStringLiteral("ombrel-cli: %1: %2").arg(path, refusal.text.trimmed());
    if (!refusal.detail.isEmpty()) {
        line += QStringLiteral(" (%1)").arg(refusal.detail);
    }
    return line;
}

} // namespace

int runInfo(CommandContext& context) {
    bool json = false;
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : context.arguments) {
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--json") {
            json = true;
        } else if (argument == u"--help" || argument == u"-h") {
            printHelp(context.out);
            return Success;
        } else if (argument == u"--version") {
            context.out << "ombrel-cli " << OMBREL_VERSION << '\n';
            return Success;
        } else {
            usageError(context, QStringLiteral("unknown option '%1'").arg(argument));
            return UsageError;
        }
    }
    if (files.isEmpty()) {
        usageError(context, QStringLiteral("no file given"));
        return UsageError;
    }

    const NumberFormat format = NumberFormat::system();
    bool anyRefused = false;
    bool anyPrinted = false;
    QJsonArray results;
    for (const QString& path : files) {
        const SourceAnalysis analysis = analyseAvi(path);
        anyRefused = anyRefused || !analysis.accepted();
        if (json) {
            QJsonObject result{{"file", path}, {"accepted", analysis.accepted()}};
            if (analysis.accepted()) {
                result["panel"] = panelJson(dataPanelTexts(analysis.properties(), format));
                result["properties"] = propertiesJson(analysis.properties());
            } else {
                result["refusal"] = refusalJson(analysis.refusal());
            }
            results.append(result);
        } else if (analysis.accepted()) {
            if (anyPrinted) {
                context.out << '\n';
            }
            anyPrinted = true;
            printPanel(context.out, path, dataPanelTexts(analysis.properties(), format));
            context.out.flush();
        } else {
            context.out.flush();
            context.err << refusalLine(path, analysis.refusal()) << '\n';
            context.err.flush();
        }
    }
    if (json) {
        context.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    }
    return anyRefused ? Failure : Success;
}

} // namespace ombrel::cli
