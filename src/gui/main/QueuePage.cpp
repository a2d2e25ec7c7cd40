/*
 * Builds the queue page's widgets and grid without connecting any behaviour. Each control is
 * created under a name from controls, and its caption and hint are registered in the window texts.
 * The controllers later find these controls by that name. The grid holds Preview and Add to queue
 * at the top, the job table in rows 1 to 5 with Up, Down and Delete beside it, then the progress
 * bar, the progress line, and a last row with Start, Stop and the shut-down box.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace ombrel {

namespace {

// The "Job list" and "Status" columns of the queue model, selected by whole rows.
QTableView* queueView() {
    // Whole rows, one at a time, with no editing. The queue controller later replaces the
    // stretch-last header setting and fixes the row heights.
    auto* view = named<QTableView>(controls::queueView);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    return view;
}

} // namespace

QWidget* buildQueuePage(WindowTexts& texts) {
    auto* page = named<QWidget>(controls::queuePage);

    auto* progressBar = named<QProgressBar>(controls::jobProgressBar);
    // The range 0 to 100 matches the percentage the controller sets.
    progressBar->setRange(0, 100);
    auto* progressText = named<QLabel>(controls::jobProgressText);
    // Shown while a job runs.
    progressBar->hide();
    progressText->hide();

    auto* shutDown = named<QCheckBox>(controls::shutDownCheckBox);
    texts.caption(shutDown, NL_("Shut down system when done"));
    texts.hint(shutDown, NL_("After all works your sytem will be shut down."));

    auto* layout = new QGridLayout(page);
    layout->addWidget(
        captionedButton(texts, controls::previewButton, NL_("Preview"),
                        NL_("Click to show the preview of your AVI with all new settings.")),
        0, 0);
    layout->addWidget(captionedButton(texts, controls::addToQueueButton, NL_("Add to queue"),
                                      NL_("Click to add your job to the job list below.")),
                      0, 1);
    // The table spans five rows, and row 5 carries the stretch, so the table takes the spare
    // height; the editing buttons fill only rows 1 to 3 of the column to its right.
    layout->addWidget(queueView(), 1, 0, 5, 3);
    layout->addWidget(captionedButton(texts, controls::moveJobUpButton, NL_("Up"),
                                      NL_("Click to move your job up.")),
                      1, 3);
    layout->addWidget(captionedButton(texts, controls::moveJobDownButton, NL_("Down"),
                                      NL_("Click to move your job down.")),
                      2, 3);
    layout->addWidget(captionedButton(texts, controls::deleteJobButton, NL_("Delete"),
                                      NL_("Click to delete selected job.")),
                      3, 3);
    layout->addWidget(progressBar, 6, 0, 1, 3);
    // The text line spans four columns, one more than the bar, so it can run under the editing
    // buttons.
    layout->addWidget(progressText, 7, 0, 1, 4);
    layout->addWidget(captionedButton(texts, controls::startButton, NL_("Start"),
                                      NL_("Click to start the recompression.")),
                      8, 0);
    layout->addWidget(captionedButton(texts, controls::stopButton, NL_("Stop"),
                                      NL_("Click to break all running precesses.")),
                      8, 1);
    layout->addWidget(shutDown, 8, 2, 1, 2);
    // Column 2 takes the spare width, so the buttons in columns 0, 1 and 3 keep their natural
    // size.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(5, 1);
    return page;
}

} // namespace ombrel
