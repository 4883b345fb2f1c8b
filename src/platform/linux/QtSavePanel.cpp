#include "platform/linux/QtSavePanel.h"

#include <QFileDialog>
#include <QFileInfo>

namespace sorvel {

void QtSavePanel::chooseSavePath(const QStringList& suffixes,
                                 std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QStringList patterns;
    for (const QString& suffix : suffixes) {
        patterns << "*." + suffix;
    }
    dialog->setNameFilter(patterns.join(' '));
    if (!suffixes.isEmpty()) {
        dialog->setDefaultSuffix(suffixes.first());
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked](const QString& path) {
        if (!path.isEmpty()) {
            picked(QFileInfo(path).absoluteFilePath());
        }
    });
    dialog->open();
}

}  // namespace sorvel
