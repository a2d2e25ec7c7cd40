#pragma once

#include <QObject>

namespace ombrel {

// The program's hints: tooltips that wake up after 300 ms and stay 6 s, or none at all while
// "Show balloons hints" is off. Installed once on the application.
class HintSwitch : public QObject {
    Q_OBJECT
public:
    static constexpr int wakeUpDelayMs = 300;
    static constexpr int displayTimeMs = 6000;

    explicit HintSwitch(QObject* parent = nullptr);
    // Qt takes the tooltips' wake-up delay from the application's style. Done before the first
    // control is created, since a new style polishes every existing control again.
    static void installHintStyle();
    ~HintSwitch() override;

    void setHintsShown(bool shown) { shown_ = shown; }
    bool hintsShown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown_ = true;
};

} // namespace ombrel
