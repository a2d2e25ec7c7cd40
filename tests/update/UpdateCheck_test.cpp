/*
 * Tests UpdateCheck against a loopback HTTP server that replies with a fixed response. The tests
 * check which fetched files report a newer version, that a silent server ends the check at the
 * time limit, and which addresses are fetched at all. check() builds an UpdateCheck, collects its
 * newerVersion signals and waits until finished, so each test first creates the shared application
 * object with application().
 */
#include "update/UpdateCheck.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Creates one QCoreApplication on first call and shares it among all tests. argc and argv are
// static because the application keeps using them for as long as it lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "update-check-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A web server on the loopback address that answers every request with one canned response
// (or none, for a stalled server).
class CannedServer {
public:
    explicit CannedServer(QByteArray response) : response_(std::move(response)) {
        // No port is given, so the system picks a free one; url() reads it back through
        // serverPort().
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The server answers only once a chunk holds the blank line that ends the
                    // request headers. An empty response leaves the socket open and silent, which
                    // is how the stalled server is built.
                    if (!socket->readAll().contains("\r\n\r\n") || response_.isEmpty()) {
                        return;
                    }
                    socket->write(response_);
                    // Closing after the write matches the Connection: close header, so the client
                    // sees where the body ends.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/versioninfo.ini").arg(server_.serverPort()));
    }

private:
    QByteArray response_;
    QTcpServer server_;
};

// Content-Length is taken from the body, so ok("1.2.5") sends Content-Length: 5.
QByteArray ok(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

struct Outcome {
    bool finished = false;
    QStringList newer;
};

// The 10000 ms wait is longer than the check's default 3000 ms limit, so finished staying false
// means the signal never came.
Outcome check(const QUrl& url, const QString& own, int timeoutMs = 3000) {
    Outcome outcome;
    UpdateCheck check(url, own, timeoutMs);
    QObject::connect(&check, &UpdateCheck::newerVersion,
                     [&](const QString& version) { outcome.newer << version; });
    QObject::connect(&check, &UpdateCheck::finished, [&] { outcome.finished = true; });
    check.start();
    test::waitUntil([&] { return outcome.finished; }, 10000);
    return outcome;
}

TEST(UpdateCheckTest, OnlyALaterPublishedVersionIsNews) {
    application();
    struct Case {
        QByteArray response;
        QStringList newer;
    };
    // The own version is 1.2.5, so only 1.2.6 and 1.10.0 are later; 1.10.0 beats 1.9 by number,
    // not by text. The 404 body names a later version but must still be ignored.
    const Case cases[] = {
        {ok("1.2.6\r\n"), {"1.2.6"}},
        {ok("1.10.0"), {"1.10.0"}},
        {ok("1.2.5"), {}},
        {ok("1.2.4\r\n"), {}},
        {ok("garbage"), {}},
        {ok(""), {}},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\nConnection: close\r\n\r\n1.9.9", {}},
        // Past 4 KB the file is no version file, whatever its first line says.
        {ok("9.9.9\r\n" + QByteArray(5000, 'x')), {}},
    };
    for (const Case& c : cases) {
        CannedServer server(c.response);
        const Outcome outcome = check(server.url(), QStringLiteral("1.2.5"));
        EXPECT_TRUE(outcome.finished) << c.response.left(40).toStdString();
        EXPECT_EQ(outcome.newer, c.newer) << c.response.left(40).toStdString();
    }
}

TEST(UpdateCheckTest, AStalledServerEndsTheCheckAtTheTimeLimit) {
    application();
    // With an empty response the server never replies, so only the 300 ms limit can end the check.
    CannedServer stalled({});
    const Outcome outcome = check(stalled.url(), QStringLiteral("1.2.5"), 300);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.newer.isEmpty());
}

TEST(UpdateCheckTest, OnlyHttpsOrTheLoopbackAddressIsFetched) {
    application();
    EXPECT_TRUE(UpdateCheck::allowedAddress(QUrl(updateAddresses::versionFile)));
    EXPECT_TRUE(UpdateCheck::allowedAddress(QUrl("http://127.0.0.1:8080/v.ini")));
    EXPECT_TRUE(UpdateCheck::allowedAddress(QUrl("http://[::1]/v.ini")));
    EXPECT_TRUE(UpdateCheck::allowedAddress(QUrl("http://localhost/v.ini")));
    EXPECT_FALSE(UpdateCheck::allowedAddress(QUrl("http://ombrel.example.org/v.ini")));
    EXPECT_FALSE(UpdateCheck::allowedAddress(QUrl("ftp://127.0.0.1/v.ini")));
    EXPECT_FALSE(UpdateCheck::allowedAddress(QUrl("file:///etc/passwd")));

    // A refused address ends at once, without news.
    const Outcome outcome = check(QUrl("http://ombrel.example.org/v.ini"), "0.0.1");
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.newer.isEmpty());
}

} // namespace
} // namespace ombrel
