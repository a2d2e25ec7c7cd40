#include "gui/main/ToolsController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/PathField.h"
#include "gui/context/WindowContext.h"
#include "i18n/Marker.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "tools/ToolDetection.h"
#include "tools/VirtualDubModSearch.h"

#include <QLineEdit>
#include <QPushButton>

namespace ombrel {

namespace {

// From this length on the path field shows the path's end.
constexpr int longPathFrom = 69;

void showStatus(QLineEdit* field, const ToolBox& box) {
    field->setText(box.status);
    // The status colours are light whatever the theme, so their text is always dark.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor(box.statusColour));
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

} // namespace

ToolsController::ToolsController(WindowContext& context, FileChooser& chooser, WaitWindow wait)
    : QObject(&context), context_(context), chooser_(chooser), wait_(std::move(wait)) {
    connect(context.control<QPushButton>(controls::setVirtualDubModPathButton),
            &QPushButton::clicked, this, &ToolsController::choosePath);
    connect(&context, &WindowContext::toolsChanged, this, &ToolsController::showBoxes);
    connect(&search_, &QFutureWatcher<QString>::finished, this, [this] {
        // Only the long search ends here; a quick find was shown at once.
        if (searching_) {
            virtualDubModFound(search_.isCanceled() ? QString() : search_.result());
        }
    });
}

ToolsController::~ToolsController() {
    // The program waits for the thread pool when it quits: end the walk of the tree first.
    search_.cancel();
    search_.waitForFinished();
}

void ToolsController::detect() {
    bool longSearch = false;
    search_.setFuture(findVirtualDubModInBackground(
        context_.settings(), VirtualDubModSearchFolders::system(), [this, &longSearch] {
            longSearch = true;
            searching_ = true;
            if (wait_.show) {
                wait_.show();
            }
        }));
    DetectedTools tools;
    tools.xvid = detectXvidBox(context_.messages());
    tools.avisynth = detectAviSynthBox(context_.messages());
    // Found at once (or not at all) without the long search, it is shown with the others; else
    // its box stays as it is until the search ends (which a warning box above may have seen).
    tools.virtualDubMod =
        longSearch ? context_.tools().virtualDubMod : virtualDubModBox(search_.result());
    context_.setTools(tools);
}

void ToolsController::virtualDubModFound(const QString& path) {
    searching_ = false;
    context_.setVirtualDubModBox(virtualDubModBox(path));
    if (wait_.close) {
        wait_.close();
    }
}

void ToolsController::choosePath() {
    FileChooser::Request request;
    request.caption = tr_("Set path");
    request.folder = folders::programFiles();
    request.fileName = QString::fromLatin1(virtualDubModFileName);
    request.filter = QStringLiteral("%1 (%1)").arg(QString::fromLatin1(virtualDubModFileName));
    const QString chosen = chooser_.choose(&context_.window(), request);
    if (chosen.isEmpty()) {
        return;
    }
    if (const std::optional<ToolBox> box =
            setVirtualDubModPath(chosen, context_.settings(), context_.messages())) {
        context_.setVirtualDubModBox(*box);
    }
}

void ToolsController::showBoxes() {
    const DetectedTools& tools = context_.tools();
    showStatus(context_.control<QLineEdit>(controls::virtualDubModStatusField),
               tools.virtualDubMod);
    context_.control<QLineEdit>(controls::virtualDubModVersionField)
        ->setText(tools.virtualDubMod.version);
    showPathInField(context_.control<QLineEdit>(controls::virtualDubModPathField),
                    tools.virtualDubMod.path, longPathFrom);
    showStatus(context_.control<QLineEdit>(controls::xvidStatusField), tools.xvid);
    context_.control<QLineEdit>(controls::xvidVersionField)->setText(tools.xvid.version);
    showStatus(context_.control<QLineEdit>(controls::aviSynthStatusField), tools.avisynth);
    context_.control<QLineEdit>(controls::aviSynthVersionField)->setText(tools.avisynth.version);
    if (!tools.pictureToolsAvailable()) {
        context_.control<QPushButton>(controls::croppingButton)->setEnabled(false);
        context_.control<QPushButton>(controls::resizingButton)->setEnabled(false);
    }
}

} // namespace ombrel
