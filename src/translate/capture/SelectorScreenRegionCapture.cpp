/*
 * Forwards showing and hiding of the screen-region capture to the one shared ScreenRegionSelector,
 * so every caller drives the same selector.
 */
#include "translate/capture/SelectorScreenRegionCapture.h"

#include "translate/capture/ScreenRegionSelector.h"

namespace sorvel {

void SelectorScreenRegionCapture::show() {
    ScreenRegionSelector::sharedScreenRegionSelector()->show();
}

void SelectorScreenRegionCapture::hiden() {
    ScreenRegionSelector::sharedScreenRegionSelector()->hiden();
}

}  // namespace sorvel
