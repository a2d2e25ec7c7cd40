#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace ombrel {

class WindowContext;

// The update check of the window's first showing: when the settings ask for it, the published
// version file is fetched once a run, and a later version than ours is announced with the news
// box, which offers the home page.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    UpdateController(WindowContext& context, bool checkForUpdates, QString ownVersion,
                     UrlOpener open);

    // The window was shown; only the first call of a run starts the check.
    void windowShown();
    // Whether a check is under way.
    bool checking() const { return checking_; }

private:
    void announce(const QString& version);

    WindowContext& context_;
    bool enabled_;
    QString ownVersion_;
    UrlOpener open_;
    bool started_ = false;
    bool checking_ = false;
};

} // namespace ombrel
