#pragma once

#include <QString>

namespace ombrel {

// Switching the computer off when the queue is done. Many machines cannot be switched off by a
// user program (no system bus, no login manager, a policy that forbids it): the answer says so
// instead of failing silently.
class ShutDown {
public:
    virtual ~ShutDown() = default;

    // "yes" when this user may switch the computer off now without being asked; otherwise the
    // login manager's answer ("no", "challenge", "na") or why it could not be asked.
    virtual QString canPowerOff() = 0;
    // Switches the computer off, closing the programs without asking them. False with the reason
    // when the request was refused or could not be made.
    virtual bool powerOff(QString* error) = 0;
};

// Asks first, then switches off. False with the reason when the computer cannot be switched off
// from here.
bool powerOffWhenAllowed(ShutDown& shutDown, QString* reason);

// The login manager (systemd-logind) over the system D-Bus.
class LogindShutDown : public ShutDown {
public:
    QString canPowerOff() override;
    bool powerOff(QString* error) override;
};

} // namespace ombrel
