#pragma once

#include "pipeline/ScriptEditor.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;

namespace ombrel {

// The lines of a script file as the editor shows them: CR LF, LF and a lone CR each end a line,
// and a line break at the end makes no empty last line.
QStringList scriptLines(const QByteArray& bytes);

// The window over script.avs: the user may change the script before the first pass. "Use"
// writes the text back, "Cancel" and the title-bar button leave the file as it was.
class ScriptEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScriptEditDialog(QString scriptPath, QWidget* parent = nullptr);

    // "Restore": the file's text again, the edits discarded.
    void restore();
    // "Use": writes the text with CR LF after every line, then closes.
    void use();

private:
    void build();
    void setWrapped(bool wrapped);
    void placeScrollBars();

    QString scriptPath_;
    QPlainTextEdit* memo_ = nullptr;
    QCheckBox* wrap_ = nullptr;
};

// The pipeline's script editor: each editScript opens a window, modal to the whole program, and
// returns at once; `closed` is called once when the window closes, however it is closed, unless
// the program is closing by then.
class ScriptEditorWindow : public ScriptEditor {
public:
    explicit ScriptEditorWindow(QWidget* parent = nullptr);
    ~ScriptEditorWindow() override;

    void editScript(const QString& scriptPath, std::function<void()> closed) override;

    // Once set, a closing window starts nothing; an open window closes at once, so it does not
    // outlive the main window.
    void setProgramClosing(bool closing);
    bool programClosing() const { return programClosing_; }

    // The open window, if any.
    ScriptEditDialog* openWindow() const { return window_; }

private:
    QWidget* parent_;
    QPointer<ScriptEditDialog> window_;
    bool programClosing_ = false;
};

} // namespace ombrel
