#include "platform/linux/QtSavePanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace sorvel {

namespace {

// A save dialog that gives the chosen name one of the offered suffixes before it asks whether an existing
// file may be replaced, so the question is always about the file that will be written.
class SuffixedSaveDialog : public QFileDialog {
  public:
    SuffixedSaveDialog(QStringList suffixes, std::function<void(const QString& path)> picked)
        : suffixes_(std::move(suffixes)), picked_(std::move(picked)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setOption(QFileDialog::DontUseNativeDialog);
        // The question about an existing file is ours: Qt's own would name the file before its suffix.
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        QStringList patterns;
        for (const QString& suffix : std::as_const(suffixes_)) {
            patterns << "*." + suffix;
        }
        setNameFilter(patterns.join(' '));
        connect(this, &QFileDialog::fileSelected, this, [this] {
            if (!chosen_.isEmpty()) {
                picked_(chosen_);
            }
        });
    }

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder is opened by the dialog itself.
        if (files.size() != 1 || files.first().isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString path = withOfferedSuffix(QFileInfo(files.first()).absoluteFilePath());
        if (!QFileInfo::exists(path)) {
            chosen_ = path;
            QFileDialog::accept();
            return;
        }
        auto* question = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, this);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::No);
        question->setEscapeButton(QMessageBox::No);
        connect(question, &QMessageBox::finished, this, [this, path](int answer) {
            if (answer == QMessageBox::Yes) {
                chosen_ = path;
                QFileDialog::accept();
            }
        });
        question->open();
    }

  private:
    QString withOfferedSuffix(const QString& path) const {
        const QString suffix = QFileInfo(path).suffix();
        if (suffixes_.isEmpty() || suffixes_.contains(suffix, Qt::CaseInsensitive)) {
            return path;
        }
        return path + '.' + suffixes_.first();
    }

    QStringList suffixes_;
    std::function<void(const QString& path)> picked_;
    QString chosen_;
};

}  // namespace

void QtSavePanel::chooseSavePath(const QStringList& suffixes,
                                 std::function<void(const QString& path)> picked) {
    (new SuffixedSaveDialog(suffixes, std::move(picked)))->open();
}

}  // namespace sorvel
