#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// OmbrelShell's command line, the four parameters in this order:
//   OmbrelShell /add|/del <ProgID> <menu text> <program path>
// The ProgID is the MIME type of AVI files; the menu text is what the file manager shows; the
// program path is the main executable that opens the clicked file. Parameters after the fourth
// are ignored.
inline constexpr int associationParameterCount = 4;
inline constexpr char addAction[] = "/add";
inline constexpr char removeAction[] = "/del";

// Exit status: the main window judges the outcome by the entry alone, but a caller by hand or a
// script deserves an honest status too.
inline constexpr int associationSucceeded = 0;
inline constexpr int associationFailed = 1;
inline constexpr int associationMisused = 2;

// The error box shown when parameters are missing, kept in English: the helper has no catalogue.
inline constexpr char missingParametersCaption[] = "Ombrel shell extension - Error!";
inline constexpr char missingParametersText[] =
    "This program requires some constant command line parameters.";
inline constexpr char usageLine[] =
    "Usage: OmbrelShell /add|/del <ProgID> <menu text> <program path>";

enum class AssociationAction { Add, Remove };

struct AssociationRequest {
    AssociationAction action = AssociationAction::Add;
    QString progId;
    QString menuText;
    QString programPath;
};

// The request the parameters (without the program's own name) ask for; nothing when there are
// fewer than four or the action is neither "/add" nor "/del".
std::optional<AssociationRequest> parseAssociationRequest(const QStringList& parameters);

// Why an entry for this request must not be written, empty when it may. Only what a file manager
// could act on wrongly is refused: a ProgID that is not one plain MIME type (empty, with control
// characters or list separators, or the generic "application/octet-stream", which would offer the
// program for every file), a menu text that is empty or holds control characters, and a program
// path that is not absolute or holds a control character an entry cannot carry.
QString additionFault(const AssociationRequest& request);

} // namespace ombrel
