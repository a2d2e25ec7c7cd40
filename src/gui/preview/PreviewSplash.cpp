/*
 * A small tool window with two centred lines, the first in bold, shown over the given parent while
 * the player loads. showPainted() sizes it and centres it on the parent's screen, or on the
 * primary screen. It then paints at once, because the loading that follows blocks the event loop.
 */
#include "gui/preview/PreviewSplash.h"

#include "gui/preview/PlayerControlNames.h"
#include "i18n/Marker.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ombrel {

PreviewSplash::PreviewSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint) {
    setObjectName(QString::fromLatin1(playercontrols::splashWindow));
    setWindowTitle(tr_("Please wait..."));
    // It does not take the focus from the window it covers.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    for (const QString& text : {tr_("Generating preview..."), tr_("Please wait")}) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    QFont bold = font();
    bold.setBold(true);
    findChildren<QLabel*>().first()->setFont(bold);
    setMinimumWidth(260);
}

void PreviewSplash::showPainted() {
    adjustSize();
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    repaint();
    // Map and paint now; no input is taken while the player loads.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ombrel
