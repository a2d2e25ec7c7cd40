/*
 * Drives the update check against a loopback web server that publishes a version, with the
 * registry setting pointed at that server. The fixture makes a controller on the window's context
 * and records each address it asks to open, so no page is actually opened. One test expects a
 * newer version to be fetched once per run however often the window is shown. It also expects that
 * version to be announced in a question, the home page to open on Yes and a version.ini left in
 * the application data folder to be removed. The other test expects silence for an equal or older
 * version, and no request at all when the check is off.
 */
#include "MainWindowFixture.h"
#include "gui/main/UpdateController.h"
#include "platform/Folders.h"
#include "registry/Registry.h"
#include "support/WaitUntil.h"
#include "update/UpdateCheck.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace ombrel::test {
namespace {

// A loopback web server that publishes one version and counts the requests.
class VersionServer {
public:
    // Listens on the loopback address with no port given, so the system picks a free one; url()
    // reads it back, and each server gets its own address.
    explicit VersionServer(const QByteArray& version) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, version] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, version] {
                    // A request is counted only when one read chunk holds the blank line that ends
                    // the headers; any other chunk is dropped, and the socket waits for more.
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    ++requests;
                    // For "1.2.6\r\n" the Content-Length is 7: five characters plus the two
                    // line-end bytes, all sent as the body.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(version.size()) +
                        "\r\nConnection: close\r\n\r\n" + version);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/versioninfo.ini").arg(server_.serverPort());
    }
    // Read by the tests only after the check has finished, to prove how many fetches were made.
    int requests = 0;

private:
    QTcpServer server_;
};

class UpdateControllerTest : public MainWindowTest {
protected:
    // A controller of the test's own on the window, as the window makes one, with our version.
    UpdateController& controller(bool enabled, const QString& ownVersion) {
        // The lambda is called instead of opening a URL: each address the controller wants opened
        // is appended to opened_ for the test to compare.
        auto* updates = new UpdateController(window().context(), enabled, ownVersion,
                                             [this](const QUrl& url) { opened_.append(url); });
        return *updates;
    }
    // Writes the server's address under the current user's registry key, so the controller fetches
    // from this server.
    void pointAt(const VersionServer& server) {
        Registry(RegistryRoot::CurrentUser)
            .writeString(QStringLiteral("Software\\Ombrel"),
                         QString::fromLatin1(versionFileAddressSetting), server.url());
    }
};

TEST_F(UpdateControllerTest, ALaterVersionIsAnnouncedOnceARunAndYesOpensTheHomePage) {
    VersionServer server("1.2.6\r\n");
    pointAt(server);
    createWindow();
    // A copy an older run left behind goes.
    QFile stale(folders::applicationData() + "/version.ini");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    messages_.answerNext(MessageAnswer::Yes);

    UpdateController& updates = controller(true, "1.2.5");
    updates.windowShown();
    // The second call must not start another fetch, which is why the server count below is
    // expected to stay at 1.
    updates.windowShown();
    ASSERT_TRUE(waitUntil([&] { return !updates.checking(); }));
    EXPECT_EQ(server.requests, 1);
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().text,
              "Good news!\r\nNew version 1.2.6 of Ombrel is available!\r\nDo you want to visit "
              "our website to download the newest version?");
    EXPECT_EQ(opened_, QList<QUrl>({QUrl(updateAddresses::homePage)}));
    EXPECT_FALSE(QFile::exists(folders::applicationData() + "/version.ini"));
}

TEST_F(UpdateControllerTest, NothingIsShownForNoNewsOrWhenTheCheckIsOff) {
    struct Case {
        bool enabled;
        QByteArray published;
        int requests;
    };
    // An equal and an older version are each fetched once but not announced; with the check off,
    // even a much higher version causes zero requests.
    const Case cases[] = {{true, "1.2.5", 1}, {true, "1.2.4", 1}, {false, "9.0", 0}};
    createWindow();
    for (const Case& c : cases) {
        VersionServer server(c.published);
        // Each case has a new server on a new port, so the setting is rewritten before that case's
        // controller is made.
        pointAt(server);
        UpdateController& updates = controller(c.enabled, "1.2.5");
        updates.windowShown();
        ASSERT_TRUE(waitUntil([&] { return !updates.checking(); }));
        // The published text is streamed into the failure message to name the failing case.
        EXPECT_EQ(server.requests, c.requests) << c.published.constData();
    }
    EXPECT_TRUE(messages_.asked().isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
}

} // namespace
} // namespace ombrel::test
