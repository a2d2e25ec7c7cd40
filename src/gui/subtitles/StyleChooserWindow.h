#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace ombrel {

// "Detected styles": the style lines of the styles a file's dialogue uses, for the user to pick
// the one the editor restyles. Accepted with "OK"; "Cancel" and the close box reject it.
class StyleChooserWindow : public QDialog {
    Q_OBJECT
public:
    StyleChooserWindow(const QStringList& styleLines, QWidget* parent = nullptr);

    // The whole style line selected.
    QString chosenLine() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* list_ = nullptr;
};

} // namespace ombrel
