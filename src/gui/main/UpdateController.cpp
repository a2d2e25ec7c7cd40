/*
 * Runs at most one update check per run, on the first windowShown call when checking is enabled.
 * The address comes from a settings override, or the built-in version file when the setting is
 * empty. An UpdateCheck emits newerVersion to announce, which offers the home page through the
 * news box. checking_ stays true from the start of the check until it finishes.
 */
#include "gui/main/UpdateController.h"

#include "gui/context/WindowContext.h"
#include "i18n/Marker.h"
#include "jobs/SettingsKeys.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"
#include "update/UpdateCheck.h"

#include <QFile>

namespace ombrel {

UpdateController::UpdateController(WindowContext& context, bool checkForUpdates, QString ownVersion,
                                   UrlOpener open)
    : QObject(&context), context_(context), enabled_(checkForUpdates),
      ownVersion_(std::move(ownVersion)), open_(std::move(open)) {}

void UpdateController::windowShown() {
    if (!enabled_ || started_) {
        return;
    }
    // Set before anything can fail, so a later showing returns early even if this check ends
    // without an answer.
    started_ = true;
    // The file is read in memory; a copy an older run left behind goes.
    QFile::remove(folders::applicationData() + QStringLiteral("/version.ini"));

    // A non-empty setting replaces the default address; an empty or absent one keeps the default.
    const QString override = context_.settings().readString(
        QString::fromLatin1(ombrelSettingsKey), QString::fromLatin1(versionFileAddressSetting), {});
    const QUrl address(override.isEmpty() ? QString::fromLatin1(updateAddresses::versionFile)
                                          : override);
    auto* check = new UpdateCheck(address, ownVersion_, 15000, this);
    connect(check, &UpdateCheck::newerVersion, this, &UpdateController::announce);
    // deleteLater, because the check is still inside its own finished signal when this runs.
    connect(check, &UpdateCheck::finished, this, [this, check] {
        checking_ = false;
        check->deleteLater();
    });
    checking_ = true;
    check->start();
}

void UpdateController::announce(const QString& version) {
    MessagesInfo& messages = context_.messages();
    QString text = messages.translate(
        N_("Good news!\r\nNew version %s of Ombrel is available!\r\nDo you want to visit our "
           "website to download the newest version?"));
    // For example, version "2.1.0" turns "New version %s" into "New version 2.1.0".
    text.replace(QStringLiteral("%s"), version);
    if (messages.news(text) == MessageAnswer::Yes) {
        // The injected opener runs only after a Yes answer.
        open_(QUrl(QString::fromLatin1(updateAddresses::homePage)));
    }
}

} // namespace ombrel
