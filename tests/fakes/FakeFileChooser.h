#pragma once

#include "platform/FileChooser.h"

#include <QList>

namespace sorvel::test {

// Answers every file chooser with `answer` (empty: cancelled) and records how it was asked.
class FakeFileChooser : public FileChooser {
  public:
    struct Ask {
        bool multipleFiles;
        bool directories;
    };
    QStringList chooseFiles(bool multipleFiles, bool directories) override {
        asks.append({multipleFiles, directories});
        return answer;
    }
    QStringList answer;
    QList<Ask> asks;
};

}  // namespace sorvel::test
