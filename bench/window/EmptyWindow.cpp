// The smallest Qt Widgets program that shows a window of the main window's size: the yardstick
// for ombrel's start. Speaks the same benchmark lines as ombrel ("shown <ms>", "rss_kb <n>").

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown_) {
            shown_ = true;
            QTimer::singleShot(0, this, [] {
                QTextStream(stdout) << "shown\n";
                const int quitAfter = qEnvironmentVariableIntValue("OMBREL_BENCH_QUIT_AFTER_MS");
                QTimer::singleShot(quitAfter, [] {
                    QFile status(QStringLiteral("/proc/self/status"));
                    status.open(QIODevice::ReadOnly);
                    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
                    QTextStream(stdout)
                        << "rss_kb " << rss.match(QString::fromLatin1(status.readAll())).captured(1)
                        << '\n';
                    QApplication::exit(0);
                });
            });
        }
    }

private:
    bool shown_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    EmptyWindow window;
    window.setFixedSize(923, 651);
    window.show();
    return app.exec();
}
