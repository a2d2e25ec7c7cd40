/*
 * Drives the association button. It shows the caption and hint of the change on offer, which
 * offeredChange gives from whether the entry is present now. A click starts the helper
 * asynchronously with a per-click copy of the template request. running_ blocks a second launch
 * and blocks relabelling until helperEnded clears it. helperEnded then reports the outcome and
 * re-enables the button.
 */
#include "gui/main/AssociationController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"

#include <QDir>
#include <QPushButton>

namespace ombrel {

AssociationController::AssociationController(WindowContext& context, AssociationRequest request)
    : QObject(&context), context_(context), request_(std::move(request)) {
    connect(context_.control<QPushButton>(controls::associationButton), &QPushButton::clicked, this,
            &AssociationController::clicked);
    // Another program (or a second Ombrel) may have changed the entry meanwhile.
    connect(&context_, &WindowContext::languageChanged, this, [this] {
        if (!running_) {
            show(offeredChange(associationPresent(request_.environment)));
        }
    });
    show(offeredChange(associationPresent(request_.environment)));
}

void AssociationController::show(AssociationChange offer) {
    offer_ = offer;
    auto* button = context_.control<QPushButton>(controls::associationButton);
    context_.texts().caption(button, textsOf(offer_).caption);
    context_.texts().hint(button, textsOf(offer_).hint);
}

void AssociationController::clicked() {
    if (running_) {
        return;
    }
    running_ = true;
    auto* button = context_.control<QPushButton>(controls::associationButton);
    button->setEnabled(false);
    // Repaints at once so the disabled look appears before the helper is started.
    button->repaint();

    // A copy: request_ stays the template. The MIME type filled in below is therefore looked up
    // again at each click while the template has none.
    AssociationRequest request = request_;
    request.change = offer_;
    request.menuText = tr_("Open with Ombrel");
    if (request.progId.isEmpty()) {
        // Looked up when first needed: reading the MIME database costs the start time.
        request.progId = aviMimeType();
    }
    runAssociationHelper(
        request, this, [this, change = offer_](bool succeeded) { helperEnded(change, succeeded); });
}

void AssociationController::helperEnded(AssociationChange change, bool succeeded) {
    running_ = false;
    MessagesInfo& messages = context_.messages();
    const AssociationChangeTexts& texts = textsOf(change);
    if (succeeded) {
        messages.information(messages.translate(QString::fromUtf8(texts.success)));
        // After a success the offer flips without a new lookup: after an add it offers removal,
        // after a removal it offers adding. After a failure the offer stays as it was.
        show(offeredChange(change == AssociationChange::Add));
    } else {
        messages.error(messages.translate(QString::fromUtf8(texts.failure)));
    }
    context_.control<QPushButton>(controls::associationButton)->setEnabled(true);
}

AssociationRequest programAssociationRequest() {
    const QDir folder(folders::programFolder());
    AssociationRequest request;
    // Both paths are built from the program folder, so they follow wherever the program is
    // installed.
    request.helperPath = folder.filePath(QStringLiteral("OmbrelShell"));
    request.programPath = folder.filePath(QStringLiteral("ombrel"));
    return request;
}

} // namespace ombrel
