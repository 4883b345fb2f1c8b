/*
 * Holds a recogniser's end callback in pending_ until tailArrived or the WaitMs timer, whichever
 * comes first, calls runPending, which stops the timer and runs the callback once.
 */
#include "voice/recognisers/BluetoothTailWait.h"

#include "device/BluetoothManager.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"

namespace sorvel {

bool BluetoothTailWait::linkOwesTail() {
    // Presses on the USB receiver move the Bluetooth link's gate too: only a Bluetooth-only mouse streams it.
    if (!KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->connectedOverBluetoothOnly()) {
        return false;
    }
    const BluetoothManager* link = BluetoothManager::sharedBluetoothManager();
    return link->theLastPcmPack() && !link->notSend();
}

void BluetoothTailWait::endAfterTail(std::function<void()> end) {
    if (!linkOwesTail()) {
        end();
        return;
    }
    pending_ = std::move(end);
    timer_.start(WaitMs, [this] {
        KXLog("no audio after the release: ending the stream without it");
        runPending();
    });
}

void BluetoothTailWait::tailArrived() {
    runPending();
}

void BluetoothTailWait::cancel() {
    timer_.stop();
    pending_ = nullptr;
}

void BluetoothTailWait::runPending() {
    timer_.stop();
    // std::exchange empties pending_ before end runs, so a later tailArrived or timer firing finds
    // nothing left to run.
    if (std::function<void()> end = std::exchange(pending_, nullptr)) {
        end();
    }
}

}  // namespace sorvel
