/*
 * Controls tooltips for the whole application. A proxy style supplies the wake-up delay. An
 * application-wide event filter swallows every ToolTip event while hints are off; otherwise it
 * shows the widget's tooltip itself with a fixed display time.
 */
#include "gui/main/HintSwitch.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace ombrel {

namespace {

// Qt takes the tooltip wake-up delay from the style.
class HintDelayStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return HintSwitch::wakeUpDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void HintSwitch::installHintStyle() {
    // The check keeps repeated calls, one per HintSwitch constructed, from wrapping the style a
    // second time and re-polishing every control.
    if (!dynamic_cast<HintDelayStyle*>(QApplication::style())) {
        QApplication::setStyle(new HintDelayStyle);
    }
}

HintSwitch::HintSwitch(QObject* parent) : QObject(parent) {
    installHintStyle();
    // Filtering on the application sees the ToolTip events of every widget, not just the main
    // window's.
    qApp->installEventFilter(this);
}

HintSwitch::~HintSwitch() {
    qApp->removeEventFilter(this);
}

bool HintSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return false;
    }
    if (!shown_) {
        // Consuming the event means no tooltip appears anywhere while hints are off, whether from
        // this filter or from Qt.
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty()) {
        // Non-widgets and widgets without a tooltip are left to Qt's normal handling.
        return false;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    // Shown here rather than by Qt so the display time can be given; returning true keeps Qt from
    // showing it a second time.
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), displayTimeMs);
    return true;
}

} // namespace ombrel
