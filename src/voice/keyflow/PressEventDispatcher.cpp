/*
 * Adapts the device links' key callbacks to PressEventManager, recording the press's link before
 * handling it so that a started recognition knows its source.
 */
#include "voice/keyflow/PressEventDispatcher.h"

#include "voice/keyflow/PressEventManager.h"

namespace sorvel {

void PressEventDispatcher::pressEventHandle(PressType code, bool fromBluetooth) {
    PressEventManager* manager = PressEventManager::sharedPressEventManager();
    manager->setIsBluetooth(fromBluetooth);
    manager->pressEventHandle(code);
}

void PressEventDispatcher::keyLinkLost(bool bluetooth) {
    PressEventManager::sharedPressEventManager()->linkLost(bluetooth);
}

}  // namespace sorvel
