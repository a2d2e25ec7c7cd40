/*
 * Gives frame tools their common base. It owns the frame fetcher, the preview window and the tool
 * script, and provides the frame slider and the Preview, Restore, Use and Cancel buttons wired to
 * virtual methods. A derived tool builds its widgets and then calls openClip, which writes the
 * script, opens it and enables or disables the controls. Decoded frames come back through
 * showFrame. done tears everything down once: it closes the fetcher, removes the script and hides
 * the preview.
 */
#include "gui/pictools/FrameToolDialog.h"

#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ToolButtons.h"
#include "i18n/Marker.h"
#include "jobs/OutputChoice.h"
#include "picture/ToolScripts.h"
#include "platform/MessagesInfo.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace ombrel {

FrameToolDialog::FrameToolDialog(Registry& settings, MessagesInfo& messages, PreviewRunner runner,
                                 const char* scriptName, QWidget* parent)
    : QDialog(parent), settings_(settings), messages_(messages), fetcher_(&messages),
      runner_(std::move(runner)), scriptName_(scriptName) {}

// The fetcher is closed, joining its worker, before the preview is deleted.
FrameToolDialog::~FrameToolDialog() {
    fetcher_.close();
    delete preview_;
}

// Falls back to 1024×768 at 0,0 when there is no primary screen.
QRect FrameToolDialog::workArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool FrameToolDialog::openClip(const QString& previewTitle, const char* previewName, bool stayOnTop,
                               const QStringList& scriptLines, const QString& sourcePath,
                               std::initializer_list<QWidget*> controls) {
    preview_ = new PreviewWindow(previewTitle, stayOnTop);
    preview_->setObjectName(QString::fromLatin1(previewName));
    // The preview starts as a 320×240 client centred in the work area until the tool places it.
    preview_->setClientGeometry(QRect(workArea().center() - QPoint(160, 120), QSize(320, 240)));

    // Empty script lines mean no script can carry this source path: a warning is shown and no clip
    // is opened.
    if (scriptLines.isEmpty()) {
        messages_.warning(uncarriablePathWarning(messages_, sourcePath));
    } else {
        const WrittenScript script = writeToolScript(scriptName_, scriptLines);
        // An empty path means the writing failed; scriptPath_ becomes empty, so nothing is opened.
        if (script.path.isEmpty()) {
            messages_.error(script.problem);
        }
        scriptPath_ = script.path;
    }
    if (!scriptPath_.isEmpty()) {
        frame_ = fetcher_.open(scriptPath_);
    }
    // The first frame comes straight from open; only the frames asked for later arrive through
    // this connection.
    connect(&fetcher_, &FrameFetcher::frameReady, this,
            [this](int, const QImage& image) { showFrame(image); });

    const bool opened = !frame_.isNull();
    // A clip that cannot be opened leaves nothing to work on: only Cancel stays.
    for (QWidget* control : controls) {
        control->setEnabled(opened);
    }
    // Every QToolButton child, such as the crop arrows, follows the same rule.
    for (QToolButton* arrow : findChildren<QToolButton*>()) {
        arrow->setEnabled(opened);
    }
    return opened;
}

void FrameToolDialog::makeFrameSlider(const char* name) {
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QString::fromLatin1(name));
    slider_->setToolTip(tr_("Move the slider to forward (rewind) the movie frames. "));
    slider_->setRange(0, 0);
    // Each slider move becomes a request; newer requests replace older ones, so fast dragging does
    // not pile up work.
    connect(slider_, &QSlider::valueChanged, this, [this](int frame) { fetcher_.request(frame); });
}

void FrameToolDialog::makeButtons() {
    previewButton_ =
        toolButton(this, pictools::previewButton, tr_("Preview"),
                   tr_("Check how it looks together with other settings (subs, logo, etc.)."));
    connect(previewButton_, &QPushButton::clicked, this, [this] { preview(); });
    restoreButton_ = toolButton(this, pictools::restoreButton, tr_("Restore"),
                                tr_("Restore values to default resolution."));
    connect(restoreButton_, &QPushButton::clicked, this, [this] { restore(); });
    useButton_ =
        toolButton(this, pictools::useButton, tr_("Use"), tr_("Use the specified settings."));
    connect(useButton_, &QPushButton::clicked, this, [this] { use(); });
    cancelButton_ = toolButton(this, pictools::cancelButton, tr_("Cancel"),
                               tr_("Cancel - the previous settings will be used."));
    // Cancel rejects the dialog, which also goes through done.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void FrameToolDialog::runPreview(const ToolPreview& live) {
    if (!frame_.isNull() && runner_) {
        runner_(live);
    }
}

void FrameToolDialog::done(int result) {
    // The guard makes the teardown run once, however often done is called.
    if (!closed_) {
        closed_ = true;
        fetcher_.close();
        removeToolScript(scriptName_);
        // The preview is only hidden here; it is deleted in the destructor.
        preview_->hide();
        if (parentWidget()) {
            // Gives activation back to the parent window once the tool closes.
            parentWidget()->activateWindow();
        }
    }
    QDialog::done(result);
}

} // namespace ombrel
