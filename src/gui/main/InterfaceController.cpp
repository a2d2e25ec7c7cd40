/*
 * Connects the "Interface" controls to their effects: hints to HintSwitch, "Stay on top" to the
 * window flag, the priority list to the stored "Priority" setting, and the language list to the
 * translator. Both lists are rebuilt on each languageChanged with their signals blocked, so a
 * refill neither stores a priority nor switches the language. Each refill restores its selection
 * from the stored priority and the translator's language. show and collect move InterfaceSettings
 * to and from the controls; the priority is not among them and is stored at construction and on
 * each change.
 */
#include "gui/main/InterfaceController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "i18n/Marker.h"
#include "i18n/Translator.h"
#include "shell/InterfaceSettings.h"
#include "shell/LanguageList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace ombrel {

namespace {

// In the list's order: positions 0 to 3 are what the "Priority" setting stores.
constexpr const char* priorityItems[] = {NL_("Idle"), NL_("Normal"), NL_("Real time"), NL_("High")};

} // namespace

InterfaceController::InterfaceController(WindowContext& context)
    : QObject(&context), context_(context) {
    auto* hints = context.control<QCheckBox>(controls::showHintsCheckBox);
    connect(hints, &QCheckBox::toggled, this, [this](bool on) { hints_.setHintsShown(on); });
    auto* onTop = context.control<QCheckBox>(controls::stayOnTopCheckBox);
    connect(onTop, &QCheckBox::toggled, this, &InterfaceController::setStayOnTop);

    auto* priorities = context.control<QComboBox>(controls::priorityList);
    fillPriorities();
    // Every run starts at "Idle" and stores 0 at once, replacing whatever fillPriorities just
    // selected from the stored value. This happens before the connection below, so no handler
    // runs.
    priorities->setCurrentIndex(0);
    storePriority(context.settings(), 0);
    connect(priorities, &QComboBox::currentIndexChanged, this, [this](int position) {
        // Position -1 means nothing is selected; it is never stored.
        if (position >= 0) {
            storePriority(context_.settings(), position);
        }
    });

    auto* languages = context.control<QComboBox>(controls::languageList);
    fillLanguages();
    // `activated` fires only on a choice by the user, not on setCurrentIndex, so a refill never
    // calls the translator. Each item's data holds the language code.
    connect(languages, &QComboBox::activated, this, [this, languages](int index) {
        context_.translator().setLanguage(languages->itemData(index).toString());
    });
    connect(&context, &WindowContext::languageChanged, this, [this] {
        fillPriorities();
        fillLanguages();
    });
}

void InterfaceController::fillPriorities() {
    auto* priorities = context_.control<QComboBox>(controls::priorityList);
    const QSignalBlocker quiet(priorities);
    priorities->clear();
    for (const char* item : priorityItems) {
        // Translated at fill time, which is why every language change refills the list.
        priorities->addItem(i18n::translate(QString::fromUtf8(item)));
    }
    priorities->setCurrentIndex(storedPriority(context_.settings()));
}

void InterfaceController::fillLanguages() {
    auto* languages = context_.control<QComboBox>(controls::languageList);
    const QSignalBlocker quiet(languages);
    languages->clear();
    const i18n::Translator& translator = context_.translator();
    const QList<LanguageEntry> list =
        buildLanguageList(translator.availableLanguages(), [&](const QString& name) {
            return translator.translate(name, i18n::Domain::Languages);
        });
    for (const LanguageEntry& entry : list) {
        languages->addItem(entry.name, entry.code);
    }
    // An empty language from the translator selects the British English entry.
    languages->setCurrentIndex(languageIndex(list, translator.language().isEmpty()
                                                       ? QString::fromLatin1(britishEnglishCode)
                                                       : translator.language()));
}

void InterfaceController::show(const InterfaceSettings& settings) {
    context_.control<QCheckBox>(controls::stayOnTopCheckBox)->setChecked(settings.stayOnTop);
    setStayOnTop(settings.stayOnTop);
    auto* hints = context_.control<QCheckBox>(controls::showHintsCheckBox);
    hints->setChecked(settings.showHints);
    hints_.setHintsShown(settings.showHints);
    context_.control<QCheckBox>(controls::jobResetsSettingsCheckBox)
        ->setChecked(settings.jobResetsSettings);
}

void InterfaceController::collect(InterfaceSettings& settings) const {
    settings.showHints = context_.control<QCheckBox>(controls::showHintsCheckBox)->isChecked();
    settings.stayOnTop = stayOnTop();
    settings.jobResetsSettings =
        context_.control<QCheckBox>(controls::jobResetsSettingsCheckBox)->isChecked();
    auto* languages = context_.control<QComboBox>(controls::languageList);
    settings.language =
        languages->currentIndex() >= 0 ? languages->currentData().toString() : QString();
}

void InterfaceController::setStayOnTop(bool on) {
    QWidget& window = context_.window();
    // Returning early when the flag already matches avoids the hide and show that setting the flag
    // causes.
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    const bool visible = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the flags hides a window; it comes back at once.
    if (visible) {
        window.show();
    }
}

bool InterfaceController::stayOnTop() const {
    return context_.control<QCheckBox>(controls::stayOnTopCheckBox)->isChecked();
}

} // namespace ombrel
