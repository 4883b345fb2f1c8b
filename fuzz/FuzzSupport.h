#pragma once

// What every fuzz target needs of the program's environment: a Qt application object (notifications are
// delivered on its thread), user defaults in memory, a scheduler that never fires, an "en-US" system locale
// (interface texts are looked up in its language) and a silent log.
#include "../tests/fakes/FakeSystemLocale.h"
#include "../tests/fakes/MemoryKeyValueStore.h"
#include "platform/BleCentral.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace sorvel::fuzz {

// Delays are accepted and dropped: the inputs are what is fuzzed, not the time.
class NeverScheduler : public Scheduler {
  public:
    Handle schedule(qint64, std::function<void()>, bool) override { return ++next_; }
    void cancel(Handle) override {}
    bool isActive(Handle) const override { return false; }
    qint64 monotonicMs() const override { return 0; }
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(1765700000); }

  private:
    Handle next_ = 0;
};

// A Bluetooth central that answers nothing: the targets call the link's delegate methods themselves.
class SilentCentral : public BleCentral {
  public:
    void start(Delegate*) override {}
    BleCentralState state() const override { return BleCentralState::PoweredOn; }
    void retrieveConnectedPeripherals(const QStringList&,
                                      std::function<void(const QList<BlePeripheral>&)>) override {}
    void connectPeripheral(const QString&) override {}
    void cancelPeripheralConnection(const QString&) override {}
    void discoverServices(const QString&) override {}
    void discoverCharacteristics(const QString&, const BleService&) override {}
    void setNotifyValue(const QString&, const BleCharacteristic&, bool) override {}
    void readValue(const QString&, const BleCharacteristic&) override {}
    void writeValue(const QString&, const BleCharacteristic&, const QByteArray&, bool) override {}
};

inline void setUpEnvironment() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    log::setSinkForTesting([](const QString&) {});
    Seam<KeyValueStore>::install(std::make_unique<test::MemoryKeyValueStore>());
    Seam<Scheduler>::install(std::make_unique<NeverScheduler>());
    Seam<SystemLocale>::install(std::make_unique<test::FakeSystemLocale>(QStringList{"en-US"}));
}

// The bytes read as a JSON reply: its array or object, or undefined when they are neither.
inline QJsonValue replyValue(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isArray()    ? QJsonValue(document.array())
           : document.isObject() ? QJsonValue(document.object())
                                 : QJsonValue(QJsonValue::Undefined);
}

}  // namespace sorvel::fuzz
