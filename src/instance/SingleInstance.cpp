#include "instance/SingleInstance.h"

#include "i18n/Marker.h"
#include "instance/HandOver.h"
#include "instance/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <unistd.h>

namespace ombrel::instance {

namespace {

// A running instance that takes a message and closes without answering is either ending (a retry
// finds no server and this start becomes the first) or refuses what we send; a few tries tell.
constexpr int maxLostHandOvers = 3;

} // namespace

QString SingleInstance::defaultInstanceName() {
    return QStringLiteral("{A3E7C915-52B8-4F0D-9E6A-7C1D04B8F2E3}");
}

SingleInstance::SingleInstance(QString instanceName, QObject* parent)
    : QObject(parent), instanceName_(std::move(instanceName)) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock, so no start sees the lock free while the socket is still
    // there to connect to.
    if (server_) {
        server_->close();
    }
    lock_.reset();
}

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& arguments) {
    if (claimed_) {
        // What the first claim holds stays held.
        errorString_ = tr_("The single-instance guard may be claimed only once.");
        return Outcome::Failed;
    }
    claimed_ = true;

    QString whyNot;
    const QString folder = privateRuntimeFolder(&whyNot);
    if (folder.isEmpty()) {
        return fail(whyNot);
    }
    serverName_ = folder + u'/' + instanceName_ + QStringLiteral("-%1").arg(geteuid());

    const QByteArray message =
        encodeHandOver(absoluteArgumentPaths(arguments, QDir::currentPath()));
    if (message.isEmpty()) {
        return fail(tr_("The paths of this start are too many or too long to hand over."));
    }

    lock_ = std::make_unique<QLockFile>(serverName_ + QStringLiteral(".lock"));
    // Held for the whole run: only a dead holder makes it stale, never its age.
    lock_->setStaleLockTime(0);

    const QDeadlineTimer lockWait(lockWaitMs);
    int lost = 0;
    for (;;) {
        Delivery delivery = handOver(message);
        if (delivery == Delivery::NoServer) {
            if (lock_->tryLock(0)) {
                // The lock alone does not prove that no instance runs (its file may have been
                // removed under a running one): only a refused connection does.
                delivery = handOver(message);
                if (delivery == Delivery::NoServer) {
                    errorString_.clear();
                    return listen();
                }
                lock_->unlock();
            } else if (lock_->error() != QLockFile::LockFailedError) {
                return fail(tr_("Cannot take the lock file %1.").arg(lock_->fileName()));
            }
        }
        switch (delivery) {
        case Delivery::Delivered:
            errorString_.clear(); // an earlier lost try is no failure
            return Outcome::HandedOver;
        case Delivery::NoAnswer:
            return fail(
                tr_("The running instance of Ombrel does not answer: %1").arg(errorString_));
        case Delivery::Lost:
            if (++lost >= maxLostHandOvers) {
                return fail(tr_("The running instance of Ombrel refuses the paths handed over."));
            }
            break;
        case Delivery::NoServer:
            break;
        }
        if (lockWait.hasExpired()) {
            return fail(tr_("Another start of Ombrel holds the lock file %1 but does not listen.")
                            .arg(lock_->fileName()));
        }
        QThread::msleep(pollIntervalMs);
    }
}

SingleInstance::Delivery SingleInstance::handOver(const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError ||
            error == QLocalSocket::ConnectionRefusedError) {
            return Delivery::NoServer;
        }
        errorString_ = socket.errorString();
        return Delivery::NoAnswer;
    }
    socket.write(message);
    const QDeadlineTimer deadline(acknowledgementTimeoutMs);
    while (socket.bytesAvailable() == 0) {
        if (socket.state() != QLocalSocket::ConnectedState) {
            errorString_ = socket.errorString();
            return Delivery::Lost;
        }
        if (deadline.hasExpired()) {
            errorString_ = tr_("no acknowledgement within %1 ms").arg(acknowledgementTimeoutMs);
            return Delivery::NoAnswer;
        }
        const int left = int(deadline.remainingTime());
        if (socket.bytesToWrite() > 0) {
            socket.waitForBytesWritten(left);
        } else {
            socket.waitForReadyRead(left);
        }
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == handOverAcknowledgement ? Delivery::Delivered : Delivery::Lost;
}

SingleInstance::Outcome SingleInstance::listen() {
    // Only reached while we hold the lock and the socket refused us: it belongs to a dead
    // instance (or is not there at all).
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!server_->listen(serverName_)) {
        const QString reason = server_->errorString();
        delete server_;
        server_ = nullptr;
        return fail(tr_("Cannot listen on %1: %2").arg(serverName_, reason));
    }
    return Outcome::FirstInstance;
}

SingleInstance::Outcome SingleInstance::fail(const QString& reason) {
    errorString_ = reason;
    lock_.reset();
    return Outcome::Failed;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, received] { serve(socket, received); });
        // A sender that never finishes its message must not hold a connection for ever.
        QTimer::singleShot(connectionTimeoutMs, socket, [socket] { socket->abort(); });
        serve(socket, received);
    }
}

void SingleInstance::serve(QLocalSocket* socket, const std::shared_ptr<QByteArray>& received) {
    received->append(socket->readAll());
    const qsizetype length = handOverMessageLength(*received);
    if (length < 0 || (length > 0 && received->size() > length)) {
        socket->abort();
        return;
    }
    if (length == 0 || received->size() < length) {
        return;
    }
    const std::optional<QStringList> paths = decodeHandOver(*received);
    if (!paths) {
        socket->abort();
        return;
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->putChar(handOverAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    pending_.append(*paths);
    deliverPending();
}

void SingleInstance::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&SingleInstance::pathsHandedOver)) {
        // From the event loop, not inside connect(): the receiver is then fully wired.
        QMetaObject::invokeMethod(this, &SingleInstance::deliverPending, Qt::QueuedConnection);
    }
}

bool SingleInstance::receiverConnected() const {
    return isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::pathsHandedOver));
}

void SingleInstance::deliverPending() {
    // A receiver that runs an event loop of its own must not be entered again from inside it:
    // what arrives meanwhile waits for it to return.
    if (delivering_) {
        return;
    }
    delivering_ = true;
    const QPointer<SingleInstance> alive(this);
    while (!pending_.isEmpty() && receiverConnected()) {
        const QStringList paths = pending_.takeFirst();
        emit pathsHandedOver(paths);
        if (!alive) {
            return;
        }
    }
    delivering_ = false;
}

} // namespace ombrel::instance
