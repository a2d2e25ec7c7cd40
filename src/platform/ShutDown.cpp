/*
 * Switches the computer off through systemd-logind on the system D-Bus. powerOffWhenAllowed asks
 * canPowerOff first and calls powerOff only on the exact answer "yes", so a "challenge" answer
 * never reaches a request that would need a password. Every failure comes back as text, either the
 * manager's own answer or the D-Bus error message.
 */
#include "platform/ShutDown.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace ombrel {

namespace {

constexpr char service[] = "org.freedesktop.login1";
constexpr char path[] = "/org/freedesktop/login1";
constexpr char interfaceName[] = "org.freedesktop.login1.Manager";

} // namespace

bool powerOffWhenAllowed(ShutDown& shutDown, QString* reason) {
    const QString answer = shutDown.canPowerOff();
    // Any other answer is the reason, whether it is "no", "challenge" or "na" or the failure text
    // that canPowerOff builds when the manager cannot be reached.
    if (answer != u"yes") {
        if (reason) {
            *reason = answer;
        }
        return false;
    }
    return shutDown.powerOff(reason);
}

QString LogindShutDown::canPowerOff() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return QStringLiteral("no system bus: ") + bus.lastError().message();
    }
    QDBusInterface manager(QLatin1String(service), QLatin1String(path),
                           QLatin1String(interfaceName), bus);
    if (!manager.isValid()) {
        return QStringLiteral("no login manager: ") + manager.lastError().message();
    }
    // The manager's word, such as "yes" or "challenge", is returned unchanged.
    const QDBusReply<QString> reply = manager.call(QStringLiteral("CanPowerOff"));
    if (!reply.isValid()) {
        return reply.error().message();
    }
    return reply.value();
}

bool LogindShutDown::powerOff(QString* error) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // The bus is not checked for a connection here; an unreachable bus or manager shows up as an
    // invalid reply below.
    QDBusInterface manager(QLatin1String(service), QLatin1String(path),
                           QLatin1String(interfaceName), bus);
    // Not interactive: nobody is asked for a password, the request is simply refused.
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), false);
    if (!reply.isValid()) {
        if (error) {
            *error = reply.error().message();
        }
        return false;
    }
    return true;
}

} // namespace ombrel
