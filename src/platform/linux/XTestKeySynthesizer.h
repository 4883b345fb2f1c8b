#pragma once

#include "platform/KeySynthesizer.h"

#include <QByteArray>

struct _XDisplay;

namespace sorvel {

// Synthesised keys through the XTest extension of the X server, on a connection of our own. The keys reach
// the window that has the input focus, as a real keyboard's would.
class XTestKeySynthesizer : public KeySynthesizer {
  public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit XTestKeySynthesizer(QByteArray displayName = {});
    ~XTestKeySynthesizer() override;
    XTestKeySynthesizer(const XTestKeySynthesizer&) = delete;
    XTestKeySynthesizer& operator=(const XTestKeySynthesizer&) = delete;

    bool isAvailable() override;
    bool tap(SynthKey key, int modifiers) override;

    // How many keys the X server holds down now, whoever pressed them (0 when not connected).
    int pressedKeyCount();

  private:
    bool connect();

    QByteArray displayName_;
    _XDisplay* display_ = nullptr;
    bool hasXTest_ = false;
};

}  // namespace sorvel
