/*
 * Builds two read-only tool windows, each closed by an OK button that accepts it. The document
 * window shows one text file decoded as UTF-8, with the program icon beside the change log and the
 * notice picture beside any other document; the change log also gets a wider window and smaller
 * type. The translators window shows an introduction, the lines that translatorLines builds from
 * the language list and the locale folder, and a word of thanks.
 */
#include "gui/about/AboutWindows.h"

#include "gui/pictures/ProgramPictures.h"
#include "i18n/Marker.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// Width of every document window; the change log adds changelogExtraWidth to it, so it opens 610
// wide instead of 440.
constexpr int documentWidth = 440;
// The change log's lines are long: its window is wider, in smaller type.
constexpr int changelogExtraWidth = 170;
constexpr qreal changelogPointSize = 7;

} // namespace

DocumentWindow::DocumentWindow(const QString& path, ProgramDocument document, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("documentWindow"));
    setWindowTitle(QStringLiteral("Ombrel"));
    const bool changelog = document == ProgramDocument::Changelog;

    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("documentText"));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffbf0; color: #0000ff; }"));
    if (changelog) {
        QFont small = text->font();
        small.setPointSizeF(changelogPointSize);
        text->setFont(small);
    }
    QFile file(path);
    // A file that cannot be opened leaves the text empty, and the window still shows.
    if (file.open(QIODevice::ReadOnly)) {
        text->setPlainText(QString::fromUtf8(file.readAll()));
    }

    auto* picture = new QLabel(this);
    // The icon is asked for at 48 by 48; the notice picture is given the label's device pixel
    // ratio so it stays sharp on scaled screens.
    picture->setPixmap(changelog ? programIcon().pixmap(48, 48)
                                 : noticePicture(picture->devicePixelRatioF()));
    auto* ok = new QPushButton(tr_("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The picture at the lower left, OK centred under the text.
    auto* bottom = new QGridLayout;
    // The picture and OK share the first cell: OK spans three columns and is centred across them,
    // while the picture keeps to the bottom left.
    bottom->addWidget(picture, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    bottom->addWidget(ok, 0, 0, 1, 3, Qt::AlignHCenter | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the text all the height left over by the row below it.
    layout->addWidget(text, 1);
    layout->addLayout(bottom);
    resize(documentWidth + (changelog ? changelogExtraWidth : 0), 420);
}

TranslatorsWindow::TranslatorsWindow(const AboutContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("translatorsWindow"));
    setWindowTitle(tr_("Ombrel translators"));

    auto* intro = new QLabel(tr_("Here is the list of all Ombrel translators - people who spent "
                                 "their free time making translations for the program. "),
                             this);
    intro->setWordWrap(true);
    auto* list = new QPlainTextEdit(this);
    list->setObjectName(QStringLiteral("translatorsList"));
    list->setReadOnly(true);
    // No wrapping keeps each language's team on its own line; longer lines scroll sideways.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // One line per entry of the language list, in that list's order, joined with newlines.
    list->setPlainText(translatorLines(context.languages, context.localeFolder).join(u'\n'));
    // Puts the cursor, and with it the view, on the first line.
    list->moveCursor(QTextCursor::Start);
    auto* thanks = new QLabel(tr_("Thanks to all the translators!"), this);
    thanks->setStyleSheet(QStringLiteral("color: #1ac426; font-weight: bold;"));
    auto* ok = new QPushButton(tr_("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list, 1);
    layout->addWidget(thanks, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(460, 300);
}

} // namespace ombrel
