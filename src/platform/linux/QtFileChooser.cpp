/*
 * Runs a blocking, application-modal Qt file dialog and returns the chosen paths, or an empty list
 * when the user cancels.
 */
#include "platform/linux/QtFileChooser.h"

#include <QFileDialog>

namespace sorvel {

QStringList QtFileChooser::chooseFiles(bool multipleFiles, bool directories) {
    QFileDialog dialog;
    // The Qt-drawn dialog is used instead of the desktop's own.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    // directories takes precedence over multipleFiles: folder mode picks one folder.
    if (directories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(multipleFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

}  // namespace sorvel
