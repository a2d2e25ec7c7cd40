/*
 * Connects the main window's audio conversion button to showAudioTools, which opens the audio
 * tools window over the main window with the context's settings, interface language and messages;
 * the controller is a child of the context, which the button's handler captures by reference.
 */
#include "gui/audio/AudioController.h"

#include "gui/audio/AudioToolsWindow.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "i18n/Translator.h"

#include <QPushButton>

namespace ombrel {

AudioController::AudioController(WindowContext& context) : QObject(&context) {
    connect(context.control<QPushButton>(controls::audioConversionButton), &QPushButton::clicked,
            this, [&context] {
                showAudioTools(&context.window(), context.settings(),
                               context.translator().language(), context.messages());
            });
}

} // namespace ombrel
