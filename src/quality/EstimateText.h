#pragma once

#include "platform/NumberFormat.h"
#include "quality/QualityEstimate.h"

#include <QString>
#include <functional>

namespace ombrel {

using EstimateTranslate = std::function<QString(const QString&)>;

// The estimate in one line, as the window and the command line show it:
// "Video 1248 kb/s, 0.16 bits per pixel: fair (good up to 576 x 432)".
// `translate` none: the English texts.
QString estimateLine(const QualityEstimate& estimate, const NumberFormat& numbers,
                     const EstimateTranslate& translate = {});

} // namespace ombrel
