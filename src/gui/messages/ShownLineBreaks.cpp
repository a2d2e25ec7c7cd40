#include "gui/messages/ShownLineBreaks.h"

namespace ombrel {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QString shownLineBreaks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineEnd(c)) {
            shown.append(c);
            continue;
        }
        shown.append(u'\n');
        // The other line end right after this one belongs to the same break.
        if (i + 1 < text.size() && isLineEnd(text.at(i + 1)) && text.at(i + 1) != c) {
            ++i;
        }
    }
    return shown;
}

} // namespace ombrel
