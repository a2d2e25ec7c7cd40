#include "shellverb/AssociationRequest.h"

#include <QRegularExpression>

namespace ombrel {

namespace {

bool holdsControlCharacter(const QString& text, const QString& allowed = {}) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && !allowed.contains(c)) {
            return true;
        }
    }
    return false;
}

// A MIME type's name as registries write it: a type, "/", a subtype, from the restricted set of
// characters; this also keeps out wildcards, blanks, ";" and escapes that would change the list.
bool isMimeTypeName(const QString& text) {
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}$"));
    return name.match(text).hasMatch();
}

} // namespace

std::optional<AssociationRequest> parseAssociationRequest(const QStringList& parameters) {
    if (parameters.size() < associationParameterCount) {
        return std::nullopt;
    }
    AssociationRequest request;
    if (parameters[0] == QLatin1String(addAction)) {
        request.action = AssociationAction::Add;
    } else if (parameters[0] == QLatin1String(removeAction)) {
        request.action = AssociationAction::Remove;
    } else {
        return std::nullopt;
    }
    request.progId = parameters[1];
    request.menuText = parameters[2];
    request.programPath = parameters[3];
    return request;
}

QString additionFault(const AssociationRequest& request) {
    if (request.progId.isEmpty()) {
        return QStringLiteral("the ProgID is empty");
    }
    if (holdsControlCharacter(request.progId)) {
        return QStringLiteral("the ProgID holds a control character");
    }
    if (!isMimeTypeName(request.progId)) {
        return QStringLiteral("the ProgID is not a MIME type");
    }
    if (request.progId.compare(QLatin1String("application/octet-stream"), Qt::CaseInsensitive) ==
        0) {
        return QStringLiteral("the ProgID is the generic application/octet-stream");
    }
    if (request.menuText.isEmpty()) {
        return QStringLiteral("the menu text is empty");
    }
    if (holdsControlCharacter(request.menuText)) {
        return QStringLiteral("the menu text holds a control character");
    }
    if (!request.programPath.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("the program path is not absolute");
    }
    // Tab, line feed and carriage return have escapes in an entry's values; nothing else does.
    if (holdsControlCharacter(request.programPath, QStringLiteral("\t\n\r"))) {
        return QStringLiteral("the program path holds a control character");
    }
    return {};
}

} // namespace ombrel
