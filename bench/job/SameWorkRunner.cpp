// bench-same-work/VirtualDubMod: stands in the job's place of the job-list runner so that a whole
// job does the codec work of ffmpeg's nearest options to the job's XviD tools. It rewrites the
// codec state of each SetCompData line of the job list with those values written over the job's
// own, then becomes the program folder's runner (same process, so the pipeline's error watch still
// finds it).
//
//   bench-same-work/VirtualDubMod /s"<job list>" /x

#include "support/FfmpegReference.h"
#include "xvid/XvidState.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace ombrel;

namespace {

int refuse(const QString& text) {
    std::fprintf(stderr, "bench-same-work/VirtualDubMod: %s\n", qPrintable(text));
    return 1;
}

QString jobListPath(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"/s" && i + 1 < argc) {
            return QString::fromLocal8Bit(argv[i + 1]);
        }
        if (argument.startsWith(u"/s")) {
            return argument.mid(2);
        }
    }
    return {};
}

// The state with the same-work values written over it; empty when it cannot be read.
QByteArray sameWorkState(const QByteArray& state) {
    QString error;
    const std::optional<XvidSettings> job = xvidSettingsFromState(state, &error);
    if (!job) {
        return {};
    }
    QHash<QString, XvidValue> values;
    for (const auto& [name, value] : job->values()) {
        values.insert(name, value);
    }
    for (const auto& [name, value] : bench::codecValuesOfJobTools()) {
        values.insert(name, value);
    }
    return xvidStateBlob(XvidSettings::read([&values](const QString& name) {
        const auto found = values.constFind(name);
        return found == values.cend() ? std::nullopt : std::optional<XvidValue>(*found);
    }));
}

} // namespace

int main(int argc, char** argv) {
    const QString path = jobListPath(argc, argv);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return refuse(QStringLiteral("cannot read the job list \"%1\"").arg(path));
    }
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression compData(
        QStringLiteral(R"re(VirtualDub\.video\.SetCompData\((\d+),"([A-Za-z0-9+/=]*)"\);)re"));
    QRegularExpressionMatch match = compData.match(text);
    if (match.hasMatch() && match.captured(1) != u"0") {
        const QByteArray state =
            sameWorkState(QByteArray::fromBase64(match.captured(2).toLatin1()));
        if (state.isEmpty()) {
            return refuse(QStringLiteral("the codec state of \"%1\" cannot be read").arg(path));
        }
        text.replace(match.capturedStart(), match.capturedLength(),
                     QStringLiteral("VirtualDub.video.SetCompData(%1,\"%2\");")
                         .arg(state.size())
                         .arg(QString::fromLatin1(state.toBase64())));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.toUtf8()) < 0) {
            return refuse(QStringLiteral("cannot rewrite the job list \"%1\"").arg(path));
        }
        file.close();
    }
    const char* runner = OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod";
    std::vector<char*> arguments{const_cast<char*>(runner)};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    execv(runner, arguments.data());
    return refuse(QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(runner)));
}
