/*
 * Lists style lines so the user can pick one, one line per row, with the full line in its tooltip.
 * OK or a double-click accepts the dialog; Cancel or the close box rejects it. The first row is
 * made current both when the dialog is built and each time it is shown. This means accepting
 * without touching the list gives the first line.
 */
#include "gui/subtitles/StyleChooserWindow.h"

#include "i18n/Marker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

StyleChooserWindow::StyleChooserWindow(const QStringList& styleLines, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("styleChooserWindow"));
    setWindowTitle(tr_("Detected styles"));
    // A plain dialog with only a title and a close button. Closing it goes through QDialog's
    // reject.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        tr_("Ombrel found more than one style used in your subtitle file. Please, choose one of "
            "the styles from the list below. The chosen style will be treated as a main style and "
            "all changes will affect only this style."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("styleList"));
    for (const QString& line : styleLines) {
        // A style line is wider than the list: its hint shows it whole.
        auto* item = new QListWidgetItem(line, list_);
        item->setToolTip(line);
    }
    list_->setMinimumWidth(460);
    layout->addWidget(list_);
    // The double-clicked row has become current by the time it is accepted, so chosenLine returns
    // that row.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr_("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setToolTip(tr_("Click to use the chosen style as a main subtitles style."));
    // Enter presses OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(tr_("Click to abort adjusting the subtitles."));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Without this, an accepted dialog might have no current item. The first line is the choice
    // when the user changes nothing.
    list_->setCurrentRow(0);
}

QString StyleChooserWindow::chosenLine() const {
    const QListWidgetItem* item = list_->currentItem();
    // Returns an empty string when the list was built from no lines.
    return item ? item->text() : QString();
}

void StyleChooserWindow::showEvent(QShowEvent* event) {
    // A chooser that is shown again starts from the first row, not from the row picked last time.
    list_->setCurrentRow(0);
    QDialog::showEvent(event);
}

} // namespace ombrel
