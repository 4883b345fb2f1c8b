#include "platform/linux/QtOpenPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace sorvel {

namespace {
// The window that the dialog attaches to: the first shown top-level window, or none.
QWidget* firstShownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow()) {
            return widget;
        }
    }
    return nullptr;
}
}  // namespace

void QtOpenPanel::chooseFileOrFolder(const QString& prompt, std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog(firstShownWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // A Qt dialog picks either files or folders: follow the item under the cursor so both can be chosen.
    QObject::connect(dialog, &QFileDialog::currentChanged, dialog, [dialog](const QString& path) {
        const auto mode = QFileInfo(path).isDir() ? QFileDialog::Directory : QFileDialog::ExistingFile;
        if (dialog->fileMode() != mode) {
            dialog->setFileMode(mode);
        }
    });
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked](const QString& path) {
        if (!path.isEmpty()) {
            picked(QFileInfo(path).absoluteFilePath());
        }
    });
    dialog->open();
}

}  // namespace sorvel
