// Writes the program's icon as PNG files in the icon theme's layout, for installation:
//
//   ombrel-icons <folder>     writes <folder>/<n>x<n>/apps/ombrel.png for every size

#include "gui/pictures/ProgramPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // Painting needs no screen; the build machine may have none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "usage: ombrel-icons <folder>\n";
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    const QIcon icon = ombrel::programIcon();
    for (const QSize& size : icon.availableSizes()) {
        const QString sizeFolder =
            QStringLiteral("%1x%2/apps").arg(size.width()).arg(size.height());
        const QString path = folder.filePath(sizeFolder + QStringLiteral("/ombrel.png"));
        if (!QDir().mkpath(folder.filePath(sizeFolder)) || !icon.pixmap(size).save(path)) {
            QTextStream(stderr) << "ombrel-icons: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
