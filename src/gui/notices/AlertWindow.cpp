#include "gui/notices/AlertWindow.h"

#include "gui/notices/NoticeFont.h"
#include "gui/notices/UnmovableWindow.h"
#include "gui/notices/WindowPlacement.h"
#include "gui/pictures/ProgramPictures.h"
#include "i18n/Translator.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace ombrel {

AlertWindow::AlertWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      picture_(new QLabel(this)), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("noticeWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientSize);
    setWindowOpacity(opacity / 255.0);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setWindowIcon(programIcon());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setAutoFillBackground(true);

    picture_->setObjectName(QStringLiteral("noticePicture"));
    picture_->setGeometry(QRect(QPoint(8, 8), noticePictureSize));

    text_->setObjectName(QStringLiteral("noticeText"));
    text_->setGeometry(76, 10, 242, 184);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(noticeFont(15));
    text_->setMouseTracking(true);
    // The window watches itself too, so the pointer's way in and out of both is handled in one
    // place: Qt tells the window it was left only when the pointer leaves it and its text.
    installEventFilter(this);
    text_->installEventFilter(this);
    setTextColour(restingText);

    retranslate();
    if (auto* translator = i18n::Translator::installed()) {
        connect(translator, &i18n::Translator::languageChanged, this, &AlertWindow::retranslate);
    }
}

void AlertWindow::setText(const QString& text) {
    text_->setText(text);
}

QString AlertWindow::text() const {
    return text_->text();
}

void AlertWindow::placeAtWorkAreaCorner() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Before the window manager has framed the window, the client stands in for the frame.
    cornerFrame_ = frameGeometry().size();
    move(bottomRightPosition(screen->availableGeometry(), cornerFrame_));
}

void AlertWindow::retranslate() {
    setWindowTitle(tr_("Ombrel - Information!"));
}

void AlertWindow::setTextColour(const QColor& colour) {
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, colour);
    text_->setPalette(palette);
}

void AlertWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    retranslate();
    setTextColour(restingText);
    picture_->setPixmap(noticePicture(devicePixelRatioF()));
    keepUserFromMoving(this);
    raise();
    activateWindow();
}

bool AlertWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        setTextColour(hoveredText);
        break;
    case QEvent::Leave:
        if (watched == this) {
            setTextColour(restingText);
        }
        break;
    default:
        break;
    }
    if (watched == text_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            text_->rect().contains(mouse->position().toPoint())) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AlertWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A window manager frames a window only once it is mapped, and then moves the client inside
    // its frame: the corner is worked out again with the frame's real size, once per size.
    if (cornerFrame_.isValid() && frameGeometry().size() != cornerFrame_) {
        placeAtWorkAreaCorner();
    }
}

void AlertWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        emit closed();
    }
}

} // namespace ombrel
