#pragma once

namespace sorvel {

// Receives the code of the home menu's entry that the user chose: 100 settings, 101 technical support,
// 102 feedback, 0 anything else.
class HomeMenuViewDelegate {
  public:
    virtual ~HomeMenuViewDelegate() = default;
    virtual void menuOperationWith(int code) = 0;
};

}  // namespace sorvel
