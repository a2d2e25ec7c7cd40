/*
 * Builds command lines for the audio tools in the temporary folder, keyed by a track index.
 * azidCommand turns audio<index>.ac3 into audio<index>.wav, and lameCommand for ac3 reads that
 * same wav, so azid must run first. Other formats are encoded directly from audio<index>.<format>
 * into sound<index>.mp3. Each command is given both as a program with an argument list and as one
 * text with quoted paths.
 */
#include "pipeline/AudioCommands.h"

#include <algorithm>

namespace ombrel {

namespace {

QString inFolder(const QString& folder, const QString& name) {
    // A separator is added only when the folder lacks one.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// The bitrate's neighbours in lame_bitrates become the -b lower bound and the -B upper bound. The
// first entry gets no -b and the last no -B; a non-number or unlisted bitrate gets no bounds.
QStringList bounds(const QString& bitrate) {
    bool isNumber = false;
    const int value = bitrate.toInt(&isNumber);
    const auto found = std::find(lame_bitrates.begin(), lame_bitrates.end(), value);
    if (!isNumber || found == lame_bitrates.end()) {
        return {};
    }
    QStringList options;
    if (found != lame_bitrates.begin()) {
        options << QStringLiteral("-b") << QString::number(*(found - 1));
    }
    if (found + 1 != lame_bitrates.end()) {
        options << QStringLiteral("-B") << QString::number(*(found + 1));
    }
    return options;
}

} // namespace

QStringList lameModeArguments(const QString& mode, const QString& bitrate) {
    if (mode == u"VBR") {
        return QStringList{QStringLiteral("-h"), QStringLiteral("-v"),
                           QStringLiteral("--vbr-new")} +
               bounds(bitrate);
    }
    if (mode == u"ABR") {
        return QStringList{QStringLiteral("-h"), QStringLiteral("--abr"), bitrate} +
               bounds(bitrate);
    }
    if (mode == u"CBR") {
        // CBR passes the bitrate as -b without neighbour bounds; an unknown mode gives no options.
        return {QStringLiteral("-h"), QStringLiteral("--cbr"), QStringLiteral("-b"), bitrate};
    }
    return {};
}

QString lameModeOptions(const QString& mode, const QString& bitrate) {
    QString options;
    for (const QString& argument : lameModeArguments(mode, bitrate)) {
        // Each argument is preceded by a space, so the text starts with one, and arguments are not
        // quoted.
        options += u' ' + argument;
    }
    return options;
}

ToolCommand azidCommand(const QString& programFolder, const QString& temp_dir,
                        const QString& index) {
    const QString input =
        inFolder(temp_dir, QStringLiteral("audio") + index + QStringLiteral(".ac3"));
    const QString output =
        inFolder(temp_dir, QStringLiteral("audio") + index + QStringLiteral(".wav"));
    ToolCommand command;
    command.program = inFolder(programFolder, QStringLiteral("Azid/azid"));
    command.arguments = {QStringLiteral("-c"), QStringLiteral("normal"), QStringLiteral("-g12db"),
                         input, output};
    command.commandLine = command.program + QStringLiteral(" -c normal -g12db ") + quoted(input) +
                          u' ' + quoted(output);
    return command;
}

ToolCommand lameCommand(const QString& programFolder, const QString& temp_dir, const QString& index,
                        const QString& format, const QString& mode, const QString& bitrate) {
    const QString input =
        format == u"ac3"
            ? inFolder(temp_dir, QStringLiteral("audio") + index + QStringLiteral(".wav"))
            : inFolder(temp_dir, QStringLiteral("audio") + index + u'.' + format);
    const QString output =
        inFolder(temp_dir, QStringLiteral("sound") + index + QStringLiteral(".mp3"));
    const QString options = lameModeOptions(mode, bitrate);
    ToolCommand command;
    command.program = inFolder(programFolder, QStringLiteral("Lame/lame"));
    command.arguments = lameModeArguments(mode, bitrate);
    // The paths follow the mode options as separate arguments, unquoted, unlike in commandLine.
    command.arguments << input << output;
    command.commandLine = command.program + u' ' + options + u' ' + quoted(input) +
                          QStringLiteral("  ") + quoted(output);
    return command;
}

} // namespace ombrel
