/*
 * Builds the jobs group box: a titled box around a tab widget of four pages from their own
 * builders, with each tab caption kept in the window's texts.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ombrel {

QGroupBox* buildJobsControlPanel(WindowTexts& texts) {
    auto* panel = titledBox(texts, controls::jobsControlPanel, NL_("Jobs control panel"));
    auto* pages = named<QTabWidget>(controls::jobsPages, panel);
    pages->addTab(buildSourceOutputPage(texts), QString());
    pages->addTab(buildAdditionsPage(texts), QString());
    pages->addTab(buildSettingsPage(texts), QString());
    pages->addTab(buildQueuePage(texts), QString());
    // Captions are set by index, so 0 to 3 must follow the addTab order above.
    texts.tab(pages, 0, NL_("Source && Output"));
    texts.tab(pages, 1, NL_("Additions"));
    texts.tab(pages, 2, NL_("Settings"));
    texts.tab(pages, 3, NL_("Queue"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(pages);
    return panel;
}

} // namespace ombrel
