#pragma once

#include <QWidget>

class QGroupBox;
class QPushButton;

namespace ombrel {

class WindowTexts;

// The main window's parts, laid out with their controls, captions and hints and nothing wired:
// the controllers find the controls by their names (ControlNames.h) and connect them.
QGroupBox* buildJobsControlPanel(WindowTexts& texts);
QWidget* buildSourceOutputPage(WindowTexts& texts);
QWidget* buildAdditionsPage(WindowTexts& texts);
QWidget* buildSettingsPage(WindowTexts& texts);
QWidget* buildQueuePage(WindowTexts& texts);
QGroupBox* buildApplicationsControlPanel(WindowTexts& texts);
QGroupBox* buildDataPanel(WindowTexts& texts);
QGroupBox* buildInterfacePanel(WindowTexts& texts);

// A control of type T with its objectName.
template <class T> T* named(const char* objectName, QWidget* parent = nullptr) {
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(objectName));
    return control;
}

// A button with its translated caption and, when given, its hint.
QPushButton* captionedButton(WindowTexts& texts, const char* objectName, const char* caption,
                             const char* hint = nullptr);
// A group box with its translated title.
QGroupBox* titledBox(WindowTexts& texts, const char* objectName, const char* title);

} // namespace ombrel
