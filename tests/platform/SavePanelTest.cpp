// The real save dialog as a user works it: a name is typed and confirmed, and an existing file is replaced
// only after the user agreed to replace that very file.
#include "platform/linux/QtSavePanel.h"
#include "support/AlertWait.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

using namespace sorvel;

namespace {

// One request to the panel: the dialog it opened and the path it handed back, if any.
struct SaveRequest {
    SaveRequest() {
        panel.chooseSavePath({"png", "jpg", "jpeg"}, [this](const QString& path) { picked = path; });
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                dialog = found;
        }
    }
    ~SaveRequest() {
        if (dialog)
            dialog->close();
    }
    // Types `name` into the dialog's name field and presses the Save button.
    void confirm(const QString& name) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    }

    QtSavePanel panel;
    QPointer<QFileDialog> dialog;
    // The path handed back, or "(nothing)".
    std::string pickedPath() const { return picked.value_or("(nothing)").toStdString(); }

    std::optional<QString> picked;
};

TEST(SavePanel, ANameGetsAPictureSuffixAndAnExistingFileOfThatNameIsReplacedOnlyWhenTheUserAgrees) {
    const QString folder = test::TestEnvironment::home() + "/Pictures";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString name : {"shot.png", "shot.v2.png", "notes.txt.png"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier picture");
    }
    struct Case {
        QString typed, final;
    };
    const std::vector<Case> cases = {
        {"fresh", "fresh.png"},     {"fresh.JPG", "fresh.JPG"},     {"fresh.v2", "fresh.v2.png"},
        {"shot.v2", "shot.v2.png"}, {"notes.txt", "notes.txt.png"}, {"shot", "shot.png"},
        {"shot.png", "shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString final = folder + "/" + c.final;
        const bool exists = QFile::exists(final);
        SaveRequest request;
        ASSERT_NE(request.dialog, nullptr);
        request.confirm(folder + "/" + c.typed);
        if (!exists) {
            EXPECT_TRUE(test::openAlerts().isEmpty());
            EXPECT_EQ(request.pickedPath(), final.toStdString());
            continue;
        }
        // The question names the file that would be replaced; "No" keeps the dialog open and hands back
        // nothing.
        QMessageBox* question = test::waitForAlert();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->text().contains(c.final)) << qPrintable(question->text());
        question->button(QMessageBox::No)->click();
        EXPECT_EQ(request.pickedPath(), "(nothing)");
        EXPECT_TRUE(request.dialog->isVisible());

        request.confirm(folder + "/" + c.typed);
        question = test::waitForAlert();
        ASSERT_NE(question, nullptr);
        question->button(QMessageBox::Yes)->click();
        EXPECT_EQ(request.pickedPath(), final.toStdString());
    }
}

}  // namespace
