/*
 * Builds the About dialog: a large name label, a grid of facts with clickable links, four flat
 * document buttons and an OK button, all laid out at a fixed size. Link clicks and the translation
 * guide go through the context's open callback. The other three buttons open windows parented to
 * this dialog. Document paths come from programDocument, using the program folder and the language
 * code, so the shown files follow the interface language.
 */
#include "gui/about/AboutWindows.h"

#include "i18n/Marker.h"
#include "update/UpdateCheck.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

namespace {

QLabel* link(const QString& text, const QString& address, const AboutContext& context,
             QWidget* parent) {
    // Both text and address are HTML-escaped before they go into the anchor, so characters such as
    // & or quotes do not break the markup.
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()),
        parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The init capture copies the open callback, so the label does not depend on the context
    // object it was built from. With the parent as the context object, the connection ends when
    // the parent is destroyed.
    QObject::connect(label, &QLabel::linkActivated, parent,
                     [open = context.open](const QString& url) { open(QUrl(url)); });
    return label;
}

// The flat, coloured buttons that look like links.
QPushButton* documentButton(const char* caption, const char* hint, const char* colour,
                            bool hintsShown, QWidget* parent) {
    // Captions and hints arrive as untranslated UTF-8 strings and are translated here, each time a
    // button is built.
    auto* button = new QPushButton(i18n::translate(QString::fromUtf8(caption)), parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colour is inserted into the style sheet as given, so any Qt style sheet colour works,
    // whether named or hex, as the callers use both.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: none;"
                                         " padding: 2px 6px; text-align: left; }"
                                         "QPushButton:hover { text-decoration: underline; }")
                              .arg(QLatin1String(colour)));
    // When hints are off, no tooltip is set at all rather than an empty one.
    if (hintsShown) {
        button->setToolTip(i18n::translate(QString::fromUtf8(hint)));
    }
    return button;
}

} // namespace

AboutWindow::AboutWindow(AboutContext context, QWidget* parent)
    : QDialog(parent, Qt::Tool), context_(std::move(context)) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr_("Ombrel - About"));

    auto* name = new QLabel(QStringLiteral("Ombrel"), this);
    QFont nameFont = name->font();
    // The size is scaled from the label's own default font, so it follows the platform's base
    // size.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.6);
    nameFont.setItalic(true);
    nameFont.setBold(true);
    name->setFont(nameFont);

    auto* version = new QLabel(context_.version, this);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);

    // Any language code starting with "pl" in any case, such as "pl" or "pl_PL", selects the
    // Polish forum; every other language gets the general one.
    const bool polish = context_.languageCode.startsWith(QLatin1String("pl"), Qt::CaseInsensitive);
    const QString forum =
        QString::fromLatin1(polish ? updateAddresses::polishForum : updateAddresses::forum);
    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(tr_("Version:"), this), 0, 0);
    facts->addWidget(version, 0, 1);
    facts->addWidget(new QLabel(tr_("Author:"), this), 1, 0);
    facts->addWidget(link(QStringLiteral("The Ombrel developers"),
                          QString::fromLatin1(updateAddresses::contactPage), context_, this),
                     1, 1);
    facts->addWidget(new QLabel(tr_("Homepage:"), this), 2, 0);
    const QString home = QString::fromLatin1(updateAddresses::homePage);
    // The homepage address serves as its own link text.
    facts->addWidget(link(home, home, context_, this), 2, 1);
    facts->addWidget(new QLabel(tr_("Official forum:"), this), 3, 0);
    facts->addWidget(link(forum, forum, context_, this), 3, 1);
    // Column 1 takes the spare width, so the values stay left-aligned next to their labels.
    facts->setColumnStretch(1, 1);

    const bool hints = context_.hintsShown;
    auto* thanks =
        documentButton(NL_("Thanks"), NL_("Thanks for all who ever contributed to Ombrel."),
                       "#33cc00", hints, this);
    auto* changes = documentButton(NL_("Changes"), NL_("Click to see the detailed change log."),
                                   "#ff6600", hints, this);
    auto* guide = documentButton(NL_("How to make the translation"),
                                 NL_("Click to read the HTML guide."), "fuchsia", hints, this);
    auto* translators =
        documentButton(NL_("Translators"), NL_("Click to see the list of Ombrel translators."),
                       "#3c91e8", hints, this);
    thanks->setObjectName(QStringLiteral("thanksButton"));
    changes->setObjectName(QStringLiteral("changesButton"));
    guide->setObjectName(QStringLiteral("translationGuideButton"));
    translators->setObjectName(QStringLiteral("translatorsButton"));
    connect(thanks, &QPushButton::clicked, this, &AboutWindow::showThanks);
    connect(changes, &QPushButton::clicked, this, &AboutWindow::showChanges);
    connect(guide, &QPushButton::clicked, this, &AboutWindow::showTranslationGuide);
    connect(translators, &QPushButton::clicked, this, &AboutWindow::showTranslators);
    auto* documents = new QGridLayout;
    documents->addWidget(thanks, 0, 0);
    documents->addWidget(changes, 0, 1);
    documents->addWidget(guide, 1, 0);
    documents->addWidget(translators, 1, 1);

    auto* ok = new QPushButton(tr_("OK"), this);
    // As the default button, OK accepts the dialog when Enter is pressed.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addLayout(facts);
    layout->addSpacing(8);
    layout->addLayout(documents);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutWindow::showThanks() {
    // The window gets this dialog as its Qt parent, so it is destroyed with the dialog at the
    // latest.
    openModal(new DocumentWindow(
        programDocument(context_.programFolder, ProgramDocument::Thanks, context_.languageCode),
        ProgramDocument::Thanks, this));
}

void AboutWindow::showChanges() {
    openModal(new DocumentWindow(
        programDocument(context_.programFolder, ProgramDocument::Changelog, context_.languageCode),
        ProgramDocument::Changelog, this));
}

void AboutWindow::showTranslationGuide() {
    // Unlike the other three buttons, the guide is not shown in a window of this dialog. It goes
    // to openDocument along with the context's open callback and messages.
    openDocument(programDocument(context_.programFolder, ProgramDocument::TranslationGuide,
                                 context_.languageCode),
                 context_.open, context_.messages);
}

void AboutWindow::showTranslators() {
    // TranslatorsWindow receives the whole context rather than a single document path.
    openModal(new TranslatorsWindow(context_, this));
}

} // namespace ombrel
