/*
 * Tests SingleInstance from end to end, partly inside this process and partly through
 * instance_peer child processes started by Peer. Each SingleInstanceTest gets its own 0700 runtime
 * folder as XDG_RUNTIME_DIR and a fresh UUID name, so its socket is <runtime>/<name>-<uid> with a
 * ".lock" file beside it. A first instance is either claimed here (claimHere, with record
 * collecting every pathsHandedOver into received_) or run as a peer whose output lines are parsed;
 * second starts are peers whose outcome line is read. Other tests speak the hand-over protocol
 * directly through QLocalSocket and the HandOver.h helpers, to check refused messages, stalled
 * senders, a hung server, waiting on the lock and races between starts.
 */
#include "instance/SingleInstance.h"

#include "instance/HandOver.h"
#include "platform/ScopedEnvironment.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::instance {
namespace {

using Outcome = SingleInstance::Outcome;
using test::ScopedEnvironment;

// Created once and never deleted. argc and argv are static because QCoreApplication keeps
// referring to them for as long as it lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "SingleInstance_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

using test::waitUntil;

// One start of instance_peer: its outcome line and, as first instance, what it was handed.
class Peer {
public:
    // folder becomes the child's current folder, which relative arguments are read against. A
    // startAt above zero makes the peer sleep until that moment before it claims. The default
    // lifetime of 30 s keeps a first instance alive through a test.
    Peer(const QString& instanceName, const QStringList& arguments, const QString& folder = {},
         qint64 startAt = 0, int lifetimeMs = 30000) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (startAt > 0) {
            environment.insert("INSTANCE_PEER_START_AT", QString::number(startAt));
        }
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        // Output arrives in arbitrary chunks, so bytes are buffered and split at newlines; any
        // unfinished tail waits for the next chunk. For example, "fir" followed by "st\npat" gives
        // the line "first" and leaves "pat" in the buffer.
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            buffer_ += process_.readAllStandardOutput();
            for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0; buffer_.remove(0, end + 1)) {
                lines_ << QString::fromUtf8(buffer_.first(end));
            }
        });
        // Arguments follow the peer's usage: instance name, lifetime in ms, then the paths.
        process_.start(INSTANCE_PEER,
                       QStringList{instanceName, QString::number(lifetimeMs)} + arguments);
    }
    // Kills a peer that is still running, so none outlives its test.
    ~Peer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // "first", "handed-over", "failed<TAB>..." once the peer has claimed; empty before.
    QString outcome() const { return lines_.isEmpty() ? QString() : lines_.first(); }
    bool waitForOutcome() {
        return waitUntil([this] { return !outcome().isEmpty(); });
    }
    // Collects the "paths<TAB>JSON" lines in arrival order; mid(6) skips the six-character prefix
    // "paths\t".
    QList<QStringList> handOvers() const {
        QList<QStringList> lists;
        for (const QString& line : lines_) {
            if (line.startsWith("paths\t")) {
                QStringList paths;
                for (const QJsonValue& path :
                     QJsonDocument::fromJson(line.mid(6).toUtf8()).array()) {
                    paths << path.toString();
                }
                lists << paths;
            }
        }
        return lists;
    }
    bool finished() const { return process_.state() == QProcess::NotRunning; }
    bool waitForFinished() {
        return waitUntil([this] { return finished(); });
    }
    int exitCode() const { return process_.exitCode(); }
    // A first instance ends normally when its standard input closes.
    void end() { process_.closeWriteChannel(); }
    // SIGKILL gives the peer no chance to remove its socket or lock, which the stale-socket test
    // depends on.
    void kill() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        waitForFinished();
    }

private:
    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

// Every test has a private runtime folder and an instance name of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    // application() ensures the QCoreApplication exists before any QObject. The chmod to 0700 lets
    // the runtime folder pass the privacy check; a 0755 folder would be rejected in favour of the
    // fallback.
    void SetUp() override {
        application();
        ASSERT_TRUE(runtime_.isValid());
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        environment_.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        ASSERT_TRUE(sender_.isValid());
    }

    // For example, a name N and uid 1000 give <runtime>/N-1000.
    QString socketPath() const {
        return runtime_.path() + u'/' + name_ + QStringLiteral("-%1").arg(geteuid());
    }
    // A second start, run to its end, with the sender's folder as its current folder.
    QString handOver(const QStringList& arguments) {
        // Lifetime 0: a sender ends as soon as it has claimed and printed its outcome.
        Peer sender(name_, arguments, senderFolder(), 0, 0);
        EXPECT_TRUE(sender.waitForFinished());
        return sender.outcome();
    }
    // Canonical, so the expected paths match the current folder the peer reports, with any links
    // in the temporary path resolved.
    QString senderFolder() const { return QDir(sender_.path()).canonicalPath(); }

    // A first instance in this process that records what it is handed.
    void claimHere() {
        // Held through a pointer so a test can reset it to end the instance and later claim again.
        here_ = std::make_unique<SingleInstance>(name_);
        ASSERT_EQ(here_->claim({}), Outcome::FirstInstance) << here_->errorString().toStdString();
    }
    void record() {
        QObject::connect(here_.get(), &SingleInstance::pathsHandedOver,
                         [this](const QStringList& paths) { received_ << paths; });
    }

    QTemporaryDir runtime_;
    QTemporaryDir sender_;
    std::optional<ScopedEnvironment> environment_;
    // A new UUID for each test object, so no two tests ever share a socket or a lock.
    QString name_ = QUuid::createUuid().toString();
    std::unique_ptr<SingleInstance> here_;
    QList<QStringList> received_;
};

// 38 characters are the 36 of a UUID plus its two braces, and the name must equal its own
// upper-case braced form.
TEST(SingleInstanceName, IsAGuidTextWithBraces) {
    const QString name = SingleInstance::defaultInstanceName();
    EXPECT_EQ(name.size(), 38);
    EXPECT_FALSE(QUuid::fromString(name).isNull());
    EXPECT_EQ(QUuid::fromString(name).toString(QUuid::WithBraces).toUpper(), name);
}

struct HandedOverPaths {
    const char* name;
    QStringList arguments;
    // "@" stands for the sender's current folder, "^" for the folder above it.
    QStringList paths;
};

void PrintTo(const HandedOverPaths& c, std::ostream* os) {
    *os << c.name;
}

class HandingOver : public SingleInstanceTest,
                    public ::testing::WithParamInterface<HandedOverPaths> {};

// "@" and "^" are replaced after the fact because the sender's folder is known only at run time.
// For example, with the sender in /t/s, "sub/../../x.avi" must arrive as "/t/x.avi".
TEST_P(HandingOver, TheRunningInstanceGetsThePathsAsTheSenderMeantThem) {
    claimHere();
    record();
    ASSERT_EQ(handOver(GetParam().arguments), "handed-over");
    QStringList expected = GetParam().paths;
    expected.replaceInStrings("@", senderFolder());
    expected.replaceInStrings("^", QFileInfo(senderFolder()).path());
    ASSERT_TRUE(waitUntil([this] { return !received_.isEmpty(); }));
    EXPECT_EQ(received_, QList<QStringList>{expected});
}

// The Newline case also shows that the peer's JSON output keeps a newline inside a path escaped,
// so Peer's line splitting is not upset by it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HandingOver,
    ::testing::Values(HandedOverPaths{"NoneComesToTheFront", {}, {}},
                      HandedOverPaths{"RelativeInTheSendersFolder", {"clip.avi"}, {"@/clip.avi"}},
                      HandedOverPaths{"RelativeUpwards", {"sub/../../x.avi"}, {"^/x.avi"}},
                      HandedOverPaths{"Blank", {"/videos/my clip .avi"}, {"/videos/my clip .avi"}},
                      HandedOverPaths{"Newline", {"first\nsecond.avi"}, {"@/first\nsecond.avi"}},
                      HandedOverPaths{"Quotes", {"/v/\"a\" 'b'.avi"}, {"/v/\"a\" 'b'.avi"}},
                      HandedOverPaths{"NonAscii",
                                      {QString::fromUtf8("Überraschung – 映画.avi")},
                                      {QString::fromUtf8("@/Überraschung – 映画.avi")}},
                      HandedOverPaths{"SeveralInOrder",
                                      {"/z/3.avi", "b.avi", "/a/1.avi"},
                                      {"/z/3.avi", "@/b.avi", "/a/1.avi"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hand-overs that arrive before any slot is connected are kept rather than dropped. They are not
// delivered inside connect() itself, only later from the event loop, and they come in the order
// they were sent, the empty one included.
TEST_F(SingleInstanceTest, HandOversWaitForAReceiverAndComeInTheirOrder) {
    claimHere();
    ASSERT_EQ(handOver({"/1.avi"}), "handed-over");
    ASSERT_EQ(handOver({"/2.avi", "/3.avi"}), "handed-over");
    ASSERT_EQ(handOver({}), "handed-over");
    // A condition that never holds: this simply runs for 100 ms, giving any early delivery the
    // chance to show up.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(received_.isEmpty());
    record();
    EXPECT_TRUE(received_.isEmpty()) << "delivered inside connect()";
    ASSERT_TRUE(waitUntil([this] { return received_.size() == 3; }));
    EXPECT_EQ(received_, (QList<QStringList>{{"/1.avi"}, {"/2.avi", "/3.avi"}, {}}));
}

// The slot starts another hand-over and waits for it from inside the slot, as a modal window
// would. The second sender is acknowledged meanwhile, yet "/2.avi" is delivered only after the
// first call has returned, so the two deliveries never nest.
TEST_F(SingleInstanceTest, AReceiverInItsOwnEventLoopGetsTheNextHandOverAfterItReturns) {
    claimHere();
    QStringList events;
    QObject::connect(here_.get(), &SingleInstance::pathsHandedOver, [&](const QStringList& paths) {
        events << "begin " + paths.join(',');
        if (paths == QStringList{"/1.avi"}) {
            // A modal window: the next start is served meanwhile.
            EXPECT_EQ(handOver({"/2.avi"}), "handed-over");
        }
        events << "end " + paths.join(',');
    });
    ASSERT_EQ(handOver({"/1.avi"}), "handed-over");
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events, (QStringList{"begin /1.avi", "end /1.avi", "begin /2.avi", "end /2.avi"}));
}

struct BadMessage {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const BadMessage& c, std::ostream* os) {
    *os << c.name;
}

class RefusedMessage : public SingleInstanceTest,
                       public ::testing::WithParamInterface<BadMessage> {};

// A refused message is neither acknowledged (no byte comes back before the connection closes) nor
// delivered, and a proper hand-over after it still goes through.
TEST_P(RefusedMessage, IsNotAcknowledgedNorDeliveredAndTheServerGoesOn) {
    claimHere();
    record();
    QLocalSocket socket;
    socket.connectToServer(here_->serverName());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(GetParam().bytes);
    socket.flush();
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(socket.bytesAvailable(), 0);
    EXPECT_EQ(handOver({"/after.avi"}), "handed-over");
    ASSERT_TRUE(waitUntil([this] { return !received_.isEmpty(); }));
    EXPECT_EQ(received_, QList<QStringList>{{"/after.avi"}});
}

// Overwrites bytes 4 and 5 of an encoded message with a big-endian version: 0x0102 becomes 0x01,
// 0x02.
QByteArray withVersion(quint16 version) {
    QByteArray message = encodeHandOver({"/a.avi"});
    message[4] = char(version >> 8);
    message[5] = char(version & 0xff);
    return message;
}

// In RelativePath, "/a.avi" and "a.avia" are both six characters, so the framing still matches and
// only the missing leading slash is wrong. TwoMessagesInOne sends bytes beyond one complete
// message.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusedMessage,
    ::testing::Values(
        BadMessage{"Text", "/home/u/clip.avi\r\n"},
        BadMessage{"OtherVersion", withVersion(handOverVersion + 1)},
        BadMessage{"RelativePath", encodeHandOver({"/a.avi"}).replace("/a.avi", "a.avia")},
        BadMessage{"TwoMessagesInOne", encodeHandOver({"/a.avi"}) + encodeHandOver({"/b.avi"})}),
    [](const auto& info) { return std::string(info.param.name); });

// The stalled sender sends only the first 20 bytes. Another sender is served while it hangs, and
// it is then disconnected within connectionTimeoutMs plus 3 s of slack without anything being
// delivered.
TEST_F(SingleInstanceTest, ASenderThatStopsHalfwayIsDroppedWithoutHoldingUpOthers) {
    claimHere();
    record();
    QLocalSocket stalled;
    stalled.connectToServer(here_->serverName());
    ASSERT_TRUE(stalled.waitForConnected(1000));
    stalled.write(encodeHandOver({"/never.avi"}).first(20));
    stalled.flush();
    ASSERT_EQ(handOver({"/meanwhile.avi"}), "handed-over");
    EXPECT_TRUE(waitUntil([&] { return stalled.state() == QLocalSocket::UnconnectedState; },
                          SingleInstance::connectionTimeoutMs + 3000));
    EXPECT_EQ(received_, QList<QStringList>{{"/meanwhile.avi"}});
}

// Eight senders run at the same time, so their arrival order is not fixed and the received lists
// are sorted first. sent is built for 0 to 7 in order, which is already sorted for single digits.
TEST_F(SingleInstanceTest, ManySendersAtOnceAreEachServed) {
    claimHere();
    record();
    std::vector<std::unique_ptr<Peer>> senders;
    QList<QStringList> sent;
    for (int i = 0; i < 8; ++i) {
        sent << QStringList{QStringLiteral("/clip %1.avi").arg(i)};
        senders.push_back(std::make_unique<Peer>(name_, sent.last(), QString(), 0, 0));
    }
    for (auto& sender : senders) {
        ASSERT_TRUE(sender->waitForFinished());
        EXPECT_EQ(sender->outcome(), "handed-over");
    }
    ASSERT_TRUE(waitUntil([&] { return received_.size() == sent.size(); }));
    std::sort(received_.begin(), received_.end());
    EXPECT_EQ(received_, sent);
}

// The killed peer leaves its socket and its lock behind, yet the next start still becomes the
// first instance and serves hand-overs. Ending it normally through its standard input gives exit
// code 0 and removes the socket.
TEST_F(SingleInstanceTest, AStaleSocketOfAKilledInstanceDoesNotStopTheNextStart) {
    {
        Peer killed(name_, {});
        ASSERT_TRUE(killed.waitForOutcome());
        ASSERT_EQ(killed.outcome(), "first");
        killed.kill();
    }
    ASSERT_TRUE(QFileInfo::exists(socketPath())) << "the killed instance left its socket";
    ASSERT_TRUE(QFileInfo::exists(socketPath() + ".lock")) << "and its lock";

    Peer next(name_, {});
    ASSERT_TRUE(next.waitForOutcome());
    ASSERT_EQ(next.outcome(), "first");
    EXPECT_EQ(handOver({"/clip.avi"}), "handed-over");
    ASSERT_TRUE(waitUntil([&] { return !next.handOvers().isEmpty(); }));
    EXPECT_EQ(next.handOvers(), QList<QStringList>{{"/clip.avi"}});
    next.end();
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath())) << "an instance that ends takes its socket";
}

// The inode shows whether the socket file was replaced, even though its path stays the same.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

// Later starts hand over to the live peer, with or without the lock file, and do not listen
// themselves. The socket's inode stays the same, and both paths arrive in order.
TEST_F(SingleInstanceTest, ALiveInstanceIsNeverReplaced) {
    Peer first(name_, {});
    ASSERT_TRUE(first.waitForOutcome());
    ASSERT_EQ(first.outcome(), "first");
    const ino_t socket = inodeOf(socketPath());

    SingleInstance second(name_);
    EXPECT_EQ(second.claim({"/second.avi"}), Outcome::HandedOver);
    EXPECT_TRUE(second.errorString().isEmpty());
    // Even with its lock file gone (a cleaner of temporary files), the socket answers first.
    ASSERT_TRUE(QFile::remove(socketPath() + ".lock"));
    SingleInstance third(name_);
    EXPECT_EQ(third.claim({"/third.avi"}), Outcome::HandedOver);
    EXPECT_FALSE(second.isListening());
    EXPECT_FALSE(third.isListening());

    EXPECT_EQ(inodeOf(socketPath()), socket);
    ASSERT_TRUE(waitUntil([&] { return first.handOvers().size() == 2; }));
    EXPECT_EQ(first.handOvers(), (QList<QStringList>{{"/second.avi"}, {"/third.avi"}}));
}

// The server listens but never accepts or answers, because no event loop runs during the blocking
// claim. The claim must fail after acknowledgementTimeoutMs, with 2 s of slack, leave the socket
// file in place and keep no lock.
TEST_F(SingleInstanceTest, AnInstanceThatNeverAnswersFailsTheStartAndKeepsItsSocket) {
    // Listening, but its thread never turns to the socket: a hung instance.
    QLocalServer hung;
    ASSERT_TRUE(hung.listen(socketPath()));
    const ino_t socket = inodeOf(socketPath());
    QElapsedTimer clock;
    clock.start();
    SingleInstance start(name_);
    EXPECT_EQ(start.claim({"/clip.avi"}), Outcome::Failed);
    EXPECT_GE(clock.elapsed(), SingleInstance::acknowledgementTimeoutMs);
    EXPECT_LT(clock.elapsed(), SingleInstance::acknowledgementTimeoutMs + 2000);
    EXPECT_TRUE(start.errorString().contains("does not answer"))
        << start.errorString().toStdString();
    EXPECT_FALSE(start.isListening());
    EXPECT_EQ(inodeOf(socketPath()), socket);
    EXPECT_FALSE(QFileInfo::exists(socketPath() + ".lock")) << "a failed start holds no lock";
}

// A second claim on a listening instance fails without releasing anything, as the failing tryLock
// on its lock shows. Destroying the instance removes its socket, after which the same name can be
// claimed again.
TEST_F(SingleInstanceTest, AnEndedInstanceLeavesTheNameToTheNextStart) {
    claimHere();
    EXPECT_TRUE(here_->isListening());
    EXPECT_EQ(here_->claim({}), Outcome::Failed) << "a second claim";
    EXPECT_TRUE(here_->isListening()) << "a second claim lets nothing go";
    QLockFile lock(socketPath() + ".lock");
    EXPECT_FALSE(lock.tryLock(0));
    here_.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    claimHere();
    record();
    EXPECT_EQ(handOver({"/clip.avi"}), "handed-over");
    ASSERT_TRUE(waitUntil([this] { return !received_.isEmpty(); }));
}

// A 0755 fallback is refused just as it is in the RuntimeFolder tests, so the claim fails with a
// reason that names that folder.
TEST_F(SingleInstanceTest, WithoutAPrivateFolderTheClaimFailsAndHoldsNothing) {
    QTemporaryDir tmp;
    const QString shared = tmp.path() + QStringLiteral("/ombrel-%1").arg(geteuid());
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnvironment tmpDir("TMPDIR", QFile::encodeName(tmp.path()));

    SingleInstance instance(name_);
    EXPECT_EQ(instance.claim({"/clip.avi"}), Outcome::Failed);
    EXPECT_TRUE(instance.errorString().contains(shared)) << instance.errorString().toStdString();
    EXPECT_FALSE(instance.isListening());
}

// While this test holds the lock, the peer neither reports an outcome nor creates the socket
// during 500 ms. Once this test listens and acknowledges, the peer hands over, so a waiting start
// keeps trying to connect.
TEST_F(SingleInstanceTest, AStartWaitsWhileAnotherHoldsTheLockAndHandsOverOnceThatOneListens) {
    // This test plays the other start: it holds the lock and is about to listen.
    QLockFile lock(socketPath() + ".lock");
    ASSERT_TRUE(lock.tryLock(0));
    Peer waiting(name_, {"/waiting.avi"});
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(waiting.outcome().isEmpty()) << waiting.outcome().toStdString();
    EXPECT_FALSE(QFileInfo::exists(socketPath())) << "listened while another start held the lock";

    QLocalServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [&, socket] {
            received += socket->readAll();
            // Chunks can split a message, so the acknowledgement byte is sent only once the
            // buffered bytes form exactly one complete message.
            if (handOverMessageLength(received) == received.size()) {
                socket->putChar(handOverAcknowledgement);
            }
        });
    });
    ASSERT_TRUE(waiting.waitForOutcome());
    EXPECT_EQ(waiting.outcome(), "handed-over");
    EXPECT_EQ(decodeHandOver(received), QStringList{"/waiting.avi"});
}

class StartRace : public SingleInstanceTest, public ::testing::WithParamInterface<int> {};

// Each of three rounds uses a fresh name, and all peers sleep until one moment 400 ms ahead so
// that they claim together. Exactly one of them must come out as the first instance and receive
// every other peer's path. It is ended each round so that it does not stay alive.
TEST_P(StartRace, GivesExactlyOneFirstInstanceThatGetsEveryOtherStart) {
    const int starts = GetParam();
    for (int round = 0; round < 3; ++round) {
        name_ = QUuid::createUuid().toString();
        const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 400;
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < starts; ++i) {
            peers.push_back(std::make_unique<Peer>(
                name_, QStringList{QStringLiteral("/start %1.avi").arg(i)}, QString(), startAt));
        }
        Peer* first = nullptr;
        QList<QStringList> expected;
        for (int i = 0; i < starts; ++i) {
            ASSERT_TRUE(peers[i]->waitForOutcome()) << "round " << round;
            if (peers[i]->outcome() == "first") {
                EXPECT_EQ(first, nullptr) << "two first instances in round " << round;
                first = peers[i].get();
            } else {
                EXPECT_EQ(peers[i]->outcome(), "handed-over") << "round " << round;
                expected << QStringList{QStringLiteral("/start %1.avi").arg(i)};
            }
        }
        ASSERT_NE(first, nullptr) << "no first instance in round " << round;
        ASSERT_TRUE(waitUntil([&] { return first->handOvers().size() == starts - 1; }));
        QList<QStringList> received = first->handOvers();
        std::sort(received.begin(), received.end());
        EXPECT_EQ(received, expected) << "round " << round;
        first->end();
        ASSERT_TRUE(first->waitForFinished());
    }
}

// Races of two and of five simultaneous starts.
INSTANTIATE_TEST_SUITE_P(Starts, StartRace, ::testing::Values(2, 5));

} // namespace
} // namespace ombrel::instance
