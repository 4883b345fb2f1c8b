#pragma once

#include "platform/AppLifecycle.h"

#include <QByteArray>

namespace sorvel::test {

// Counts what the program asks of its own lifecycle instead of ending the test.
class FakeAppLifecycle : public AppLifecycle {
  public:
    bool relaunch() override {
        ++relaunches;
        order += 'r';
        return true;
    }
    void quit() override {
        ++quits;
        order += 'q';
    }
    int relaunches = 0;
    int quits = 0;
    QByteArray order;  // 'r' and 'q' in the order asked
};

}  // namespace sorvel::test
