#include "gui/script/ScriptEditorWindow.h"

#include "i18n/Marker.h"
#include "platform/TextFile.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// Up to this many lines the memo shows no vertical scroll bar.
constexpr int linesWithoutVerticalBar = 13;

QStringList textLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty()) {
        return {};
    }
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The memo's lines exactly as typed: the plain-text view of the document would turn non-breaking
// spaces into blanks and change a script the user did not touch.
QStringList memoLines(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return textLines(text);
}

} // namespace

QStringList scriptLines(const QByteArray& bytes) {
    return textLines(QString::fromUtf8(bytes));
}

ScriptEditDialog::ScriptEditDialog(QString scriptPath, QWidget* parent)
    : QDialog(parent), scriptPath_(std::move(scriptPath)) {
    setObjectName(QStringLiteral("scriptEditorWindow"));
    setWindowTitle(tr_("AviSynth script Editor"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    restore();
}

void ScriptEditDialog::build() {
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("scriptMemo"));
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setMinimumSize(520, 260);
    layout->addWidget(memo_);
    connect(memo_, &QPlainTextEdit::textChanged, this, &ScriptEditDialog::placeScrollBars);

    auto* row = new QHBoxLayout;
    wrap_ = new QCheckBox(tr_("Wrap lines"), this);
    wrap_->setObjectName(QStringLiteral("wrapLinesCheckBox"));
    connect(wrap_, &QCheckBox::toggled, this, &ScriptEditDialog::setWrapped);
    row->addWidget(wrap_);
    row->addStretch();
    const auto addButton = [&](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    };
    connect(addButton(tr_("Restore"), "restoreButton"), &QPushButton::clicked, this,
            &ScriptEditDialog::restore);
    connect(addButton(tr_("Use"), "useButton"), &QPushButton::clicked, this,
            &ScriptEditDialog::use);
    connect(addButton(tr_("Cancel"), "cancelButton"), &QPushButton::clicked, this,
            &QDialog::reject);
    layout->addLayout(row);

    setWrapped(false);
}

void ScriptEditDialog::restore() {
    QFile file(scriptPath_);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    memo_->setPlainText(scriptLines(bytes).join(u'\n'));
}

void ScriptEditDialog::use() {
    hide();
    // A script that cannot be written leaves the generated one, which the first pass then reads.
    writeTextFile(scriptPath_, memoLines(*memo_));
    accept();
}

void ScriptEditDialog::setWrapped(bool wrapped) {
    memo_->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    placeScrollBars();
}

// Unwrapped lines get a horizontal scroll bar; a script longer than the memo shows a vertical
// one in its place.
void ScriptEditDialog::placeScrollBars() {
    const bool longScript = memoLines(*memo_).size() > linesWithoutVerticalBar;
    const bool wrapped = wrap_->isChecked();
    memo_->setVerticalScrollBarPolicy(longScript ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo_->setHorizontalScrollBarPolicy(!longScript && !wrapped ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
}

ScriptEditorWindow::ScriptEditorWindow(QWidget* parent) : parent_(parent) {}

ScriptEditorWindow::~ScriptEditorWindow() {
    // Destroying the window emits nothing, so no first pass starts from a gone editor.
    delete window_.data();
}

void ScriptEditorWindow::setProgramClosing(bool closing) {
    programClosing_ = closing;
    if (closing && window_) {
        window_->close();
    }
}

void ScriptEditorWindow::editScript(const QString& scriptPath, std::function<void()> closed) {
    auto* window = new ScriptEditDialog(scriptPath, parent_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window_ = window;
    // The pipeline asks from inside a stage's handler: the window opens without a loop of its own
    // and the pipeline goes on from `closed`.
    QObject::connect(window, &QDialog::finished, window, [this, closed = std::move(closed)] {
        if (!programClosing_) {
            closed();
        }
    });
    window->show();
}

} // namespace ombrel
