#pragma once

#include <QString>
#include <functional>

namespace ombrel {

// The small notice at the bottom right of the screen that closes itself after ten seconds or when
// clicked: the end-of-queue summary and "Job aborted by user!". The main window shows its notice
// window; the command-line front end prints the text.
class PipelineNotices {
public:
    virtual ~PipelineNotices() = default;
    virtual void showNotice(const QString& text) = 0;
};

// The interface language's form of a text with a number in it ("%d file failed" / "%d files
// failed"), still holding its "%d". None: the English forms (the singular for exactly one).
using PluralTranslate =
    std::function<QString(const QString& singular, const QString& plural, qint64 count)>;

} // namespace ombrel
