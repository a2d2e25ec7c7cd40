#pragma once

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace ombrel::instance {

// One running instance of the program per user. The first start listens on a local socket in the
// user's private runtime folder (see privateRuntimeFolder()); a later start hands its paths to it
// over that socket and ends.
//
//   QApplication app(argc, argv);
//   SingleInstance instance;
//   switch (instance.claim(app.arguments().mid(1))) {
//   case SingleInstance::Outcome::HandedOver:
//       return 0;
//   case SingleInstance::Outcome::Failed:
//       qWarning().noquote() << instance.errorString(); // and run unguarded
//       break;
//   case SingleInstance::Outcome::FirstInstance:
//       break;
//   }
//   QObject::connect(&instance, &SingleInstance::pathsHandedOver, &window, &Main::openHandedOver);
//
// claim(), once per object, after the application object exists and on the thread the object
// lives in (it blocks that thread for at most lockWaitMs plus acknowledgementTimeoutMs):
// 1. connects to the running instance; when one answers, the arguments (made absolute against
//    this process's current folder, see absoluteArgumentPaths()) are sent and the one-byte
//    acknowledgement awaited (at most acknowledgementTimeoutMs) → HandedOver;
// 2. otherwise takes the lock file "<socket>.lock" against a start at the same moment. While
//    another live start holds it, that one is about to listen: connecting is retried every
//    pollIntervalMs for up to lockWaitMs (ten tries one second apart, polled finer);
// 3. with the lock, connects once more; only when that is refused (or no socket exists) is a
//    stale socket of a dead instance removed and the socket listened on → FirstInstance. The
//    lock stays held until this object is destroyed. No socket option is set: with one, listen
//    would silently replace a live server;
// 4. anything else (no private folder, a running instance that does not acknowledge, a lock that
//    is never freed, a failed listen) → Failed with errorString(). Nothing is held then.
//
// Recommended on Failed: log errorString() and run as a first instance anyway. The program stays
// usable, at worst next to a second window, which is better than a start that does nothing.
//
// As first instance it serves any number of senders at once. Each hand-over is acknowledged once
// it has arrived whole and decoded (a bad or incomplete message is never acknowledged: its
// connection is closed; a sender silent for connectionTimeoutMs is dropped) and then emitted as
// pathsHandedOver on this object's thread, once per hand-over and in arrival order. An empty list
// means "come to the front". Hand-overs that arrive while nothing is connected to
// pathsHandedOver wait and are emitted, in order, from the event loop once a receiver connects.
// A receiver that runs a local event loop (a modal window) does not see the next hand-over inside
// it: that one is emitted after the receiver returns.
//
// This start's own arguments are never emitted: the first instance opens them itself.
//
// The guard lasts as long as the object: destroying it closes the socket (removing its file) and
// then frees the lock, so destroy it once the program no longer opens handed-over paths.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome { FirstInstance, HandedOver, Failed };

    static constexpr int connectTimeoutMs = 1000;
    static constexpr int acknowledgementTimeoutMs = 5000;
    static constexpr int lockWaitMs = 10000;
    static constexpr int pollIntervalMs = 50;
    static constexpr int connectionTimeoutMs = 5000;

    // The program's own instance name: a fixed GUID text of 38 characters, braces included.
    static QString defaultInstanceName();

    // The socket is "<instanceName>-<uid>" in the private runtime folder; the name must be
    // usable as a file name.
    explicit SingleInstance(QString instanceName = defaultInstanceName(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome claim(const QStringList& arguments);

    // Why claim() failed; empty otherwise.
    QString errorString() const { return errorString_; }
    // The socket's full path once claim() has found the folder; empty before.
    QString serverName() const { return serverName_; }
    bool isListening() const;

signals:
    void pathsHandedOver(const QStringList& paths);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    enum class Delivery { Delivered, NoServer, Lost, NoAnswer };

    Delivery handOver(const QByteArray& message);
    Outcome listen();
    Outcome fail(const QString& reason);
    void accept();
    void serve(QLocalSocket* socket, const std::shared_ptr<QByteArray>& received);
    void deliverPending();
    bool receiverConnected() const;

    QString instanceName_;
    QString serverName_;
    QString errorString_;
    bool claimed_ = false;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QList<QStringList> pending_;
    bool delivering_ = false;
};

} // namespace ombrel::instance
