#pragma once

#include "gui/main/HintSwitch.h"

#include <QObject>

namespace ombrel {

class WindowContext;
struct InterfaceSettings;

// The "Interface" group and the "Process priority" list: hints, "Stay on top", "Each job resets
// settings", the language list, and the priority list that starts at "Idle" in every run and
// keeps its position through a change of language.
class InterfaceController : public QObject {
    Q_OBJECT
public:
    explicit InterfaceController(WindowContext& context);

    // The stored settings shown (creation), and the controls' state to store (closing).
    void show(const InterfaceSettings& settings);
    void collect(InterfaceSettings& settings) const;
    void setStayOnTop(bool on);
    bool stayOnTop() const;

private:
    void fillPriorities();
    void fillLanguages();

    WindowContext& context_;
    HintSwitch hints_;
};

} // namespace ombrel
