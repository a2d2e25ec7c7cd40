/*
 * Turns the encoder's arguments into an EncodeOptions in one pass that collects the input path,
 * the outputs, the frame limit and every configuration change. The starting configuration is the
 * default XvidSettings, or one decoded from --comp-data. Changes go into a map keyed by lower-case
 * name and are laid over that configuration only after every argument has been read. So --set,
 * --pass, --stats and --size override --comp-data wherever it stands. Any fault ends with nullopt
 * and a message in *error.
 */
#include "xvid/encode/EncodeOptions.h"

#include "xvid/XvidState.h"

#include <QHash>

namespace ombrel {

namespace {

// '<size>,"<base64>"' as a job list's SetCompData line carries it.
std::optional<XvidSettings> settingsFromCompData(const QString& text, QString* error) {
    // Everything before the first comma is the size, and everything after it, with every quote
    // removed, is the base64 text. With no comma, the comma < 0 test below refuses the text.
    const qsizetype comma = text.indexOf(u',');
    const QString encoded = text.mid(comma + 1).remove(u'"');
    bool ok = false;
    const int size = text.left(comma).toInt(&ok);
    const QByteArray blob = QByteArray::fromBase64(encoded.toLatin1());
    // The stated size must equal the decoded length. For example, "12,..." passes only when the
    // base64 part decodes to 12 bytes.
    if (comma < 0 || !ok || size != blob.size()) {
        *error = QStringLiteral("--comp-data takes <size>,\"<base64>\" with the state's size.");
        return std::nullopt;
    }
    return xvidSettingsFromState(blob, error);
}

} // namespace

std::optional<EncodeOptions> parseEncodeOptions(const QStringList& arguments, QString* error) {
    EncodeOptions options;
    QHash<QString, XvidValue> changes;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // An option that is the last argument has nothing after it. Every option takes a value, so
        // that option is refused below.
        const bool hasValue = index + 1 < arguments.size();
        const QString value = hasValue ? arguments[index + 1] : QString();
        // take() moves past the value it returns, so the loop's own ++index then lands on the next
        // option.
        auto take = [&]() {
            ++index;
            return value;
        };
        // Any argument not starting with "--" is the input, and when several are given the last
        // one counts.
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("-")) {
            options.input = argument;
        } else if (!hasValue) {
            *error = QStringLiteral("%1 needs a value.").arg(argument);
            return std::nullopt;
        } else if (argument == QLatin1String("--comp-data")) {
            std::optional<XvidSettings> settings = settingsFromCompData(take(), error);
            if (!settings) {
                return std::nullopt;
            }
            options.settings = *settings;
        } else if (argument == QLatin1String("--set")) {
            const QString assignment = take();
            const qsizetype equals = assignment.indexOf(u'=');
            // equals <= 0 refuses both an assignment with no '=' and one with an empty name.
            if (equals <= 0) {
                *error = QStringLiteral("--set takes name=value, not %1.").arg(assignment);
                return std::nullopt;
            }
            const QString text = assignment.mid(equals + 1);
            bool isNumber = false;
            // Only text that toUInt reads as a quint32 becomes a number: "15" gives the DWORD 15,
            // while "-1" or "1.5" stay text.
            const quint32 number = text.toUInt(&isNumber);
            // Names are lower-cased, so --set Mode=2 and --pass 1 both change "mode", and the
            // later one wins.
            changes.insert(assignment.left(equals).toLower(),
                           isNumber ? XvidValue(number) : XvidValue(text));
        } else if (argument == QLatin1String("--pass")) {
            // A value that is not a number gives mode 0.
            changes.insert(QStringLiteral("mode"), XvidValue(take().toUInt()));
        } else if (argument == QLatin1String("--stats")) {
            changes.insert(QStringLiteral("stats"), XvidValue(take()));
        } else if (argument == QLatin1String("--size")) {
            changes.insert(QStringLiteral("desired_size"), XvidValue(quint32(take().toInt())));
        } else if (argument == QLatin1String("--avi")) {
            options.aviOutput = take();
        } else if (argument == QLatin1String("--m4v")) {
            options.rawOutput = take();
        } else if (argument == QLatin1String("--frames")) {
            options.frameLimit = take().toLongLong();
        } else {
            *error = QStringLiteral("Unknown option %1.").arg(argument);
            return std::nullopt;
        }
    }
    if (options.input.isEmpty()) {
        *error = QStringLiteral("No input: name a YUV4MPEG2 file or - for standard input.");
        return std::nullopt;
    }
    if (!changes.isEmpty()) {
        // The changed values over the configuration so far.
        QHash<QString, XvidValue> values;
        // The current values are re-keyed in lower case, so that a change replaces a value
        // whatever case its name had.
        for (const auto& [name, value] : options.settings.values()) {
            values.insert(name.toLower(), value);
        }
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            values.insert(change.key(), change.value());
        }
        // XvidSettings::read asks for each name through this lookup. The lookup ignores case and
        // yields nullopt for a name absent from the map.
        options.settings = XvidSettings::read([&values](const QString& name) {
            const auto found = values.constFind(name.toLower());
            return found == values.cend() ? std::nullopt : std::optional<XvidValue>(*found);
        });
    }
    return options;
}

} // namespace ombrel
