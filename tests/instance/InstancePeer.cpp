// instance_peer <instance name> <lifetime ms> [argument...]
//
// Claims the single instance with the arguments and prints one line: "first", "handed-over" or
// "failed<TAB><reason>". As first instance it then prints each hand-over it receives as
// "paths<TAB><JSON array>" and ends at the end of its standard input or after the lifetime.
//
// With INSTANCE_PEER_START_AT (milliseconds since the epoch) set, it waits until then before it
// claims, so that several peers started one after another claim at the same moment.

#include "instance/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using ombrel::instance::SingleInstance;

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: instance_peer <instance name> <lifetime ms> [argument...]\n", stderr);
        return 2;
    }
    const qint64 startAt = qEnvironmentVariable("INSTANCE_PEER_START_AT").toLongLong();
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0) {
        QThread::msleep(wait);
    }

    SingleInstance instance(arguments[1]);
    switch (instance.claim(arguments.mid(3))) {
    case SingleInstance::Outcome::HandedOver:
        say(QStringLiteral("handed-over"));
        return 0;
    case SingleInstance::Outcome::Failed:
        say(QStringLiteral("failed\t") + instance.errorString());
        return 3;
    case SingleInstance::Outcome::FirstInstance:
        break;
    }
    say(QStringLiteral("first"));
    QObject::connect(&instance, &SingleInstance::pathsHandedOver, [](const QStringList& paths) {
        const QByteArray json =
            QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact);
        say(QStringLiteral("paths\t") + QString::fromUtf8(json));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            app.quit();
        }
    });
    QTimer::singleShot(arguments[2].toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
