/*
 * Accepts text for the target-size field exactly when targetSizeTextAllowed allows it, and rejects
 * everything else outright.
 */
#include "gui/main/TargetSizeValidator.h"

#include "queue/TargetSizeField.h"

namespace ombrel {

QValidator::State TargetSizeValidator::validate(QString& input, int&) const {
    return targetSizeTextAllowed(input) ? Acceptable : Invalid;
}

} // namespace ombrel
