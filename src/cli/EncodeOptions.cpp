/*
 * Turns the encode command's arguments into EncodeOptions and refuses the first argument that
 * breaks a rule. parseEncodeArguments walks the list once. Bare words go into the sources, and
 * each option name is sent to a Parser method that checks its value and stores it. Every refusal
 * goes through Parser::fail. Rules about the whole command are checked after the walk, and the
 * options are handed out only when no message was recorded.
 */
#include "cli/EncodeOptions.h"

#include "picture/ResizeArrows.h"
#include "pipeline/AudioCommands.h"

#include <QRegularExpression>
#include <algorithm>

namespace ombrel::cli {

namespace {

// Holds the result being built and the options gathered so far. The options are copied into the
// result only at the end of a clean parse, so a refused command never carries half-read options.
struct Parser {
    EncodeArguments result;
    EncodeOptions options;

    // Keeps only the first message and returns false, so a check can end with return fail(...) and
    // a later failure cannot replace the reason already given.
    bool fail(const QString& message) {
        if (result.error.isEmpty()) {
            result.error = message;
        }
        return false;
    }

    bool size(const QString& value) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        // The value needs one to four digits and must not be zero, so "0" and "0000" are refused
        // and "10000" fails the pattern. It is stored as toInt prints it, so "0012" becomes "12".
        if (!digits.match(value).hasMatch() || value.toInt() == 0) {
            return fail(QStringLiteral("--size takes a size in megabytes from 1 to 9999"));
        }
        options.size = QString::number(value.toInt());
        return true;
    }

    bool crop(const QString& value) {
        const QStringList parts = value.split(u',');
        if (parts.size() != 4) {
            return fail(QStringLiteral("--crop takes four margins: LEFT,TOP,RIGHT,BOTTOM"));
        }
        int margins[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            margins[i] = parts[i].trimmed().toInt(&ok);
            // Each margin must lie from 0 to kCropMaximum and be a multiple of kCropStep, the
            // range and step the cropping tool allows; spaces around a margin are trimmed first.
            if (!ok || margins[i] < 0 || margins[i] > kCropMaximum || margins[i] % kCropStep != 0) {
                return fail(QStringLiteral("--crop margins are even numbers from 0 to %1")
                                .arg(kCropMaximum));
            }
        }
        options.crop = CropMargins{margins[0], margins[1], margins[2], margins[3]};
        return true;
    }

    bool resize(const QString& value) {
        static const QRegularExpression size(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
        const QRegularExpressionMatch match = size.match(value);
        if (!match.hasMatch()) {
            return fail(QStringLiteral("--resize takes WIDTHxHEIGHT, e.g. 640x480"));
        }
        const int width = match.captured(1).toInt();
        const int height = match.captured(2).toInt();
        // The pattern allows at most five digits a side; beyond that the width must be a multiple
        // of 4, the height even, and neither below the least size, so 642x480 is refused because
        // 642 % 4 is 2.
        if (width % 4 != 0 || height % 2 != 0 || width < kLeastWidth || height < kLeastHeight) {
            return fail(QStringLiteral("--resize takes a width that is a multiple of 4 from %1 "
                                       "and an even height from %2")
                            .arg(kLeastWidth)
                            .arg(kLeastHeight));
        }
        options.resize = ResizeSetting{width, height};
        return true;
    }

    bool mp3(const QString& value) {
        const QStringList parts = value.split(u':');
        // parts.value gives an empty string for a missing part, so "VBR" alone fails the checks
        // below instead of reading out of range. The mode is upper-cased, so "vbr:128" is kept as
        // VBR.
        const QString mode = parts.value(0).toUpper();
        const QString bitrate = parts.value(1);
        // The bitrate must be in lame_bitrates and written exactly as its number: "0128" reads as
        // 128 but prints back as "128", so it is refused, as are extra parts such as "CBR:128:1".
        if (parts.size() != 2 || (mode != u"VBR" && mode != u"ABR" && mode != u"CBR") ||
            std::find(lame_bitrates.begin(), lame_bitrates.end(), bitrate.toInt()) ==
                lame_bitrates.end() ||
            QString::number(bitrate.toInt()) != bitrate) {
            return fail(QStringLiteral("--mp3 takes VBR, ABR or CBR, a colon and a bitrate of "
                                       "32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256 "
                                       "or 320 kb/s"));
        }
        options.mp3 = AudioConversionSetting{mode, bitrate};
        return true;
    }

    // The job file's words, in any letter case.
    bool priority(const QString& value) {
        for (const ProcessPriority priority : {ProcessPriority::Idle, ProcessPriority::Normal,
                                               ProcessPriority::High, ProcessPriority::RealTime}) {
            if (processPriorityWord(priority).toLower() == value.toLower()) {
                options.priority = priority;
                return true;
            }
        }
        return fail(QStringLiteral("--priority takes Idle, Normal, High or \"Real Time\""));
    }
};

} // namespace

EncodeArguments parseEncodeArguments(const QStringList& arguments) {
    Parser parser;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QStringLiteral("--"))) {
            parser.options.sources << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        // "--size=700" splits into the name "--size" and the value "700"; without '=' the value
        // stays empty and takeValue reads the next argument instead.
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        // Prefers the inline value, else consumes the next argument whatever it looks like, so
        // "--output --turbo" names the output "--turbo"; at the end of the list it records the
        // error and yields nothing.
        const auto takeValue = [&]() -> std::optional<QString> {
            if (value) {
                return value;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            parser.fail(QStringLiteral("%1 needs a value").arg(name));
            return std::nullopt;
        };
        const auto flag = [&](bool& field) {
            if (value) {
                return parser.fail(QStringLiteral("%1 takes no value").arg(name));
            }
            field = true;
            return true;
        };
        bool ok = true;
        if (name == u"--help" || name == u"-h") {
            parser.result.help = true;
            // Help ends the walk at once, with the options empty and no error, so the arguments
            // after it are never checked.
            return parser.result;
        } else if (name == u"--borders") {
            ok = flag(parser.options.borders);
        } else if (name == u"--turbo") {
            ok = flag(parser.options.turbo);
        } else if (name == u"--no-bvops") {
            ok = flag(parser.options.noBvops);
        } else if (name == u"--delete-temp") {
            ok = flag(parser.options.deleteTemp);
        } else if (name == u"--delete-source") {
            ok = flag(parser.options.deleteSource);
        } else if (name == u"--yes") {
            ok = flag(parser.options.yes);
        } else if (name == u"--shutdown") {
            ok = flag(parser.options.shutdown);
        } else if (name == u"--size" || name == u"--output" || name == u"--crop" ||
                   name == u"--resize" || name == u"--logo" || name == u"--subtitles" ||
                   name == u"--mp3" || name == u"--priority") {
            // A later use of the same option overwrites the earlier one; output, logo and
            // subtitles are stored without any check.
            const std::optional<QString> text = takeValue();
            if (!text) {
                ok = false;
            } else if (name == u"--size") {
                ok = parser.size(*text);
            } else if (name == u"--output") {
                parser.options.output = *text;
            } else if (name == u"--crop") {
                ok = parser.crop(*text);
            } else if (name == u"--resize") {
                ok = parser.resize(*text);
            } else if (name == u"--logo") {
                parser.options.logo = *text;
            } else if (name == u"--subtitles") {
                parser.options.subtitles = *text;
            } else if (name == u"--mp3") {
                ok = parser.mp3(*text);
            } else {
                ok = parser.priority(*text);
            }
        } else {
            ok = parser.fail(QStringLiteral("unknown option '%1'").arg(argument));
        }
        if (!ok) {
            return parser.result;
        }
    }
    // Only one of these whole-command errors is reported, in this order: no source, then no size,
    // then an output given for several sources.
    if (parser.options.sources.isEmpty()) {
        parser.fail(QStringLiteral("no source file given"));
    } else if (parser.options.size.isEmpty()) {
        parser.fail(QStringLiteral("--size is required"));
    } else if (!parser.options.output.isEmpty() && parser.options.sources.size() > 1) {
        parser.fail(QStringLiteral("--output names the output of a single source"));
    }
    if (parser.result.error.isEmpty()) {
        parser.result.options = parser.options;
    }
    return parser.result;
}

} // namespace ombrel::cli
