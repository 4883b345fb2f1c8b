#pragma once

#include "voice/keyflow/VoiceDeviceServices.h"

#include <QStringList>

namespace sorvel::test {

// The mouse's settings as the test sets them; records the receiver's typed pastes and the matched commands.
class FakeVoiceDeviceServices : public VoiceDeviceServices {
  public:
    qint64 mKeyShort() override { return shortFunction; }
    qint64 mKeyLong() override { return longFunction; }
    QString mKeyOpenUrl() override { return openUrl; }
    bool isKeyShortClick() override { return keyShortClick; }
    void clearBluetoothPcmCallBack() override { ++pcmCallBackClears; }
    void usbTypePaste() override { ++usbPastes; }
    void requestMatchingCmd(const QString& text) override { commands << text; }

    qint64 shortFunction = 0;
    qint64 longFunction = 0;
    QString openUrl;
    bool keyShortClick = false;
    int pcmCallBackClears = 0;
    int usbPastes = 0;
    QStringList commands;
};

}  // namespace sorvel::test
