#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace ombrel {

// Where the program looks for news of itself. The project has no server of its own yet: these are
// reserved example addresses, to be replaced when it has one.
namespace updateAddresses {
inline constexpr char versionFile[] = "https://ombrel.example.org/versioninfo.ini";
inline constexpr char homePage[] = "https://ombrel.example.org/";
inline constexpr char contactPage[] = "https://ombrel.example.org/contact";
inline constexpr char forum[] = "https://forum.ombrel.example.org/";
inline constexpr char polishForum[] = "https://forum.ombrel.example.org/pl/";
} // namespace updateAddresses

// The setting (under "Software\Ombrel") that points the check at another version file, for tests
// of the check against a server of their own.
inline constexpr char versionFileAddressSetting[] = "Version file address";

// Fetches the published version file without blocking and tells whether it names a later version
// than the program's own. Only HTTPS with the system's certificate checks is used, plain HTTP only
// to the loopback address; the download ends after a time limit or when the file grows past
// 4 KB. Every failure ends the check silently (finished() without newerVersion()).
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maximumBytes = 4096;

    UpdateCheck(QUrl versionFile, QString ownVersion, int timeoutMs = 15000,
                QObject* parent = nullptr);

    // Whether the address may be fetched at all.
    static bool allowedAddress(const QUrl& url);

    void start();

signals:
    void newerVersion(const QString& version);
    void finished();

private:
    void received();
    void ended();

    QUrl versionFile_;
    QString ownVersion_;
    int timeoutMs_;
    QNetworkAccessManager network_;
    QNetworkReply* reply_ = nullptr;
    QByteArray content_;
    bool tooLarge_ = false;
};

} // namespace ombrel
