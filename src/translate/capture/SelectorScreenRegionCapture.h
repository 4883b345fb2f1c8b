#pragma once

#include "voice/keyflow/ScreenRegionCapture.h"

namespace sorvel {

// What the M key and the global keys open: the shared screen-region capture tool.
class SelectorScreenRegionCapture : public ScreenRegionCapture {
  public:
    void show() override;
    void hiden() override;
};

}  // namespace sorvel
