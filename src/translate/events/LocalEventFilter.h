#pragma once

#include "platform/GlobalInput.h"

#include <QObject>

#include <functional>
#include <optional>

class QEvent;

namespace sorvel {

// An application-wide event filter that reports the pointer events of this program's windows and lets every
// event through. It watches the events as the windowing system hands them to a window, so each press,
// release, motion or wheel turn is reported once, not again for every widget it propagates to.
class LocalEventFilter : public QObject {
  public:
    LocalEventFilter(quint64 mask, std::function<void(const InputEvent&)> report);
    ~LocalEventFilter() override;

    // The monitor event for a Qt event, when it is a pointer event of a kind that monitors know.
    static std::optional<InputEvent> inputEventOf(const QEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    quint64 mask_;
    std::function<void(const InputEvent&)> report_;
};

}  // namespace sorvel
