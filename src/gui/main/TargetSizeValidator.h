#pragma once

#include <QValidator>

namespace ombrel {

// Holds whatever reaches the target-size field by a way its key handling does not see (the
// context menu's paste, the mouse's middle button, undo) to a size without a leading zero.
class TargetSizeValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

} // namespace ombrel
