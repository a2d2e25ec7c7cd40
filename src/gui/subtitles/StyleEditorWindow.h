#pragma once

#include "gui/subtitles/ColourList.h"
#include "picture/ToolPreview.h"
#include "subtitles/StyleLine.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace ombrel {

class MessagesInfo;
class Registry;
class SubtitleSampleView;

// The style editor of an ASS or SSA file ("Advanced SubStation Alpha subtitles settings",
// "SubStation Alpha subtitles settings"): shows one style of the file (or the style stored
// earlier), lets the user change it, and on "Use" stores it as the OMBRL style line ("New
// style") with the name of the style it replaces ("Old style name"). A live sample under the
// controls shows a line of the file's own dialogue drawn by libass in the style being edited.
//
// Life cycle: create it, call readStyles(); when that returns true, show it (modal to the
// program). readStyles() returns false when the editor must not open: the file cannot be read,
// the style read is faulty (an error box was shown), or the user cancelled the style chooser.
class StyleEditorWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        SubtitleFormat format = SubtitleFormat::Ass;
        QString subtitlePath;
        Registry* settings = nullptr;
        MessagesInfo* messages = nullptr;
        // "Preview" runs it with the style being edited.
        PreviewRunner preview;
        // "Preview" needs a loaded source.
        bool previewAllowed = false;
        ColourPicker pickColour = dialogColourPicker();
    };
    explicit StyleEditorWindow(Setup setup, QWidget* parent = nullptr);

    bool readStyles();
    // Shows the line's values; false, with an error box and the controls left as they were, when
    // a field is not a number or the line is cut short. `name` becomes the replaced style's name.
    bool displayStyle(const QString& line, const QString& name);

    SubtitleStyle style() const;
    void showStyle(const SubtitleStyle& style);
    QString styleLine() const;
    // The name of the file's style that "Use" replaces; empty: every style.
    QString replacedStyleName() const { return styleName_; }
    const SubtitleSampleView& sample() const { return *sample_; }

    void use();
    void restore();
    void preview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class ReadOutcome { Shown, Failed, Cancelled };
    ReadOutcome read();
    void build();
    void enableEdges();
    void updateSample();
    void setFontName(const QString& font);

    Setup setup_;
    QString styleName_;
    bool restoring_ = false;
    bool showing_ = false;
    QComboBox* fonts_ = nullptr;
    QSpinBox* size_ = nullptr;
    ColourList* primaryColour_ = nullptr;
    QCheckBox* outline_ = nullptr;
    QSpinBox* outlineWidth_ = nullptr;
    ColourList* outlineColour_ = nullptr; // ASS only
    QCheckBox* shadow_ = nullptr;
    QSpinBox* shadowDepth_ = nullptr;
    // ASS: the shadow's; SSA: the one colour of the outline and the shadow.
    ColourList* shadowColour_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr; // ASS only
    QSlider* marginSlider_ = nullptr;
    QSpinBox* margin_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    SubtitleSampleView* sample_ = nullptr;
};

// The families the font list offers: the installed scalable fonts that write Latin, sorted.
QStringList subtitleFontFamilies();

} // namespace ombrel
