#pragma once

#include "platform/FrontWindow.h"
#include "translate/engines/Translate.h"
#include "translate/panel/PanelPlacement.h"

#include <memory>
#include <optional>
#include <vector>

namespace sorvel {

class Selection;
class TranslateViewController;
class TranslateWindow;

// Owns the translation panel and its content, places the panel at the pointer inside the pointer's screen,
// and offers the ways in which the rest of the program starts a translation in it.
class TranslateWindowController {
  public:
    static constexpr const char* kNoSelectionState = "划词翻译没有获取到文本";
    static constexpr const char* kInputHelpState =
        "↩︎ 翻译\n⇧ + ↩︎ 换行\n⌘ + R 重试\n⌘ + W 关闭";

    // The one controller of the program, made on first use.
    static TranslateWindowController& shared();

    // With no engines, the content makes its own; the desktop probe tells where the pointer and the screens
    // are.
    explicit TranslateWindowController(std::vector<std::unique_ptr<Translate>> engines = {},
                                       DesktopProbe desktop = DesktopProbe::qt());
    ~TranslateWindowController();
    TranslateWindowController(const TranslateWindowController&) = delete;
    TranslateWindowController& operator=(const TranslateWindowController&) = delete;

    TranslateWindow* window() const { return window_.get(); }
    TranslateViewController* viewController() const { return viewController_; }
    bool hadShow() const { return hadShow_; }
    // The other program's window that the user worked in before the panel came forward.
    std::optional<FrontWindowId> lastFrontmostApplication() const { return lastFrontmostApplication_; }

    // Places the panel at the pointer and brings it forward with the keyboard focus; when no screen holds the
    // pointer the panel is neither shown nor moved.
    void showAtMouseLocation();
    // Shows the panel at the pointer unless it is visible and pinned.
    void ensureShowAtMouseLocation();
    // Remembers the window the user works in; while one of this program's windows is active, the one
    // remembered before stays.
    void saveFrontmostApplication();
    // Translates what the user just selected in another program; without a selection, the panel's content
    // says so and the panel is not shown.
    void selectionTranslate();
    void hidden();
    void close();
    // Opens the panel, unfolded and empty, for typed input.
    void inputTranslate();
    // Retries the translation while the panel has the keyboard focus.
    void rerty();
    // Hands the focus back to the remembered window if it still exists, and forgets it.
    void activeLastFrontmostApplication();

  private:
    std::unique_ptr<TranslateWindow> window_;
    TranslateViewController* viewController_ = nullptr;
    std::unique_ptr<Selection> selection_;
    DesktopProbe desktop_;
    bool hadShow_ = false;
    std::optional<FrontWindowId> lastFrontmostApplication_;
};

}  // namespace sorvel
