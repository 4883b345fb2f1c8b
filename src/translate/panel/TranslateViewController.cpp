/*
 * Root widget of the translation panel: builds the pin, fold and link buttons, the query box, the
 * language pop-ups and the result view, sends text or images to the chosen engine and shows what
 * comes back. Each request goes through beginRequest, which resets the view and bumps seed_. Every
 * callback captures that seed and is shown only while it still matches, so answers to superseded
 * requests are dropped. Sizes come from contentHeightForWidth and layOut. After an answer the
 * window grows or shrinks downwards and is pushed back inside its screen on the next event-loop
 * turn. A global mouse monitor, started on show unless pinned, closes the panel on clicks outside
 * it.
 */
#include "translate/panel/TranslateViewController.h"

#include "foundation/DarkModeManager.h"
#include "foundation/LanguageManger.h"
#include "foundation/PasteboardHelpers.h"
#include "platform/GlobalInput.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Seam.h"
#include "platform/UrlOpener.h"
#include "translate/engines/BaiduTranslate.h"
#include "translate/engines/Translate.h"
#include "translate/events/MMEventMonitor.h"
#include "translate/models/OCRResult.h"
#include "translate/models/TranslateResult.h"
#include "translate/preferences/Configuration.h"
#include "translate/widgets/ImageButton.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/PopUpButton.h"
#include "translate/widgets/QueryView.h"
#include "translate/widgets/ResultView.h"
#include "translate/widgets/TextView.h"
#include "translate/widgets/WordResultView.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace sorvel {

namespace {
// Geometry of the content, in logical pixels.
constexpr int kPinMargin = 6;
constexpr int kPinSize = 32;
constexpr int kFoldTop = 9;
constexpr int kFoldRight = 9;
constexpr int kFoldSize = 26;
constexpr int kLinkGap = 8;
constexpr int kBelowPin = 2;
constexpr int kSide = 12;
constexpr int kPopUpGap = 12;
constexpr int kPopUpWidth = 100;
constexpr int kPopUpHeight = 25;
constexpr int kSwapGap = 20;
constexpr int kSwapSize = 40;
constexpr int kBottom = 12;
// Band above the query box or result: 6 + 32 + 2 = 40.
constexpr int kTopBlock = kPinMargin + kPinSize + kBelowPin;

// Both tables are indexed by a bool: 0 while unpinned or unfolded, 1 while pinned or folded.
const char* const kPinToolTips[] = {"钉住", "取消钉住"};
const char* const kFoldToolTips[] = {"折叠", "展开"};
const char* const kLinkToolTip = "跳转网页";
const char* const kStaleAnswerLog = "过滤失效的网络回调 %1";
const char* const kRecognisedTextLog = "识别到的文本:\n%1";
const char* const kAudioFailedLog = "获取音频 URL 失败 %1";
const char* const kClickInsideLog = "❌ 鼠标在翻译 window 内部点击依旧触发了全局事件";

// Only a non-empty text replaces what the user had on the clipboard.
void copyUnlessEmpty(const QString& text) {
    if (!text.isEmpty()) {
        mm_generalPasteboardSetString(text);
    }
}

// The menu is refilled before the index is chosen, so `selected` refers to the new titles.
void fillPopUp(PopUpButton* popUp, const QStringList& titles, int selected) {
    popUp->updateMenuWithTitleArray(titles);
    popUp->updateWithIndex(selected);
}
}  // namespace

// setupTranslate runs before setupViews so translate_ is set before the views are built. The
// monitor is only created here and is started by showEvent.
TranslateViewController::TranslateViewController(std::vector<std::unique_ptr<Translate>> engines,
                                                 DesktopProbe desktop, QWidget* parent)
    : LayerView(parent), desktop_(std::move(desktop)) {
    // The root view's look: white or dark grey, a faint border in the dark, rounded corners.
    setLayerColors("#FFFFFF", "#26292C", "#00FFFFFF", "#26FFFFFF");
    setCornerRadius(4);
    // The first callback leaves the root without a border and the second gives it a one-pixel
    // border; each repaints.
    excuteLight<TranslateViewController>(
        this, [](TranslateViewController* view) { view->setBorderWidth(0), view->update(); },
        [](TranslateViewController* view) { view->setBorderWidth(1), view->update(); });
    setFocusPolicy(Qt::StrongFocus);
    setupMonitor();
    setupTranslate(std::move(engines));
    setupViews();
}

TranslateViewController::~TranslateViewController() = default;

// Both left and right presses count as clicks outside. The QPointer stops a monitor event from
// reaching a destroyed panel.
void TranslateViewController::setupMonitor() {
    const quint64 mask =
        inputEventMask(InputEventType::LeftMouseDown) | inputEventMask(InputEventType::RightMouseDown);
    QPointer<TranslateViewController> weak(this);
    monitor_ = MMEventMonitor::globalMonitorWithEvent(mask, [weak](const InputEvent& event) {
        if (weak) {
            weak->handleOutsideClick(event);
        }
    });
}

// With no engines given a Baidu engine is used. translate_ points into translateArray_, which owns
// the engines, and is the configured engine or else the first one.
void TranslateViewController::setupTranslate(std::vector<std::unique_ptr<Translate>> engines) {
    translateArray_ = std::move(engines);
    if (translateArray_.empty()) {
        translateArray_.push_back(std::make_unique<BaiduTranslate>());
    }
    const QString wanted = Configuration::shared().translateIdentifier();
    translate_ = translateArray_.front().get();
    for (const auto& engine : translateArray_) {
        if (engine->identifier() == wanted) {
            translate_ = engine.get();
            break;
        }
    }
}

// The Off and On icon states make a checked button show `alternateImage`.
QPushButton* TranslateViewController::makeToggleButton(const QString& image, const QString& alternateImage) {
    auto* button = new ImageButton(this);
    button->setCheckable(true);
    QIcon icon;
    icon.addFile(Resources::imagePath(image), {}, QIcon::Normal, QIcon::Off);
    icon.addFile(Resources::imagePath(alternateImage), {}, QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    return button;
}

void TranslateViewController::setupViews() {
    Configuration& configuration = Configuration::shared();

    pinButton_ = makeToggleButton("pin_normal", "pin_selected");
    pinButton_->setChecked(configuration.isPin());
    pinButton_->setToolTip(kPinToolTips[configuration.isPin()]);
    connect(pinButton_, &QPushButton::clicked, this, [this] { pinPressed(); });

    foldButton_ = makeToggleButton("fold_up", "fold_down");
    foldButton_->setChecked(configuration.isFold());
    foldButton_->setToolTip(kFoldToolTips[configuration.isFold()]);
    connect(foldButton_, &QPushButton::clicked, this, [this] { foldPressed(); });

    // The link button opens a page and never stays pressed.
    auto* link = new ImageButton(this);
    link->setImageNamed("link");
    linkButton_ = link;
    linkButton_->setToolTip(kLinkToolTip);
    connect(linkButton_, &QPushButton::clicked, this, [this] { linkPressed(); });

    QPointer<TranslateViewController> weak(this);
    queryView_ = new QueryView(this);
    // Copies the query as it stands, even when empty, unlike copyUnlessEmpty.
    queryView_->setCopyActionBlock(
        [](QueryView* query) { mm_generalPasteboardSetString(query->textView()->string()); });
    // Enter starts a translation only for non-empty text and only while the panel exists.
    queryView_->setEnterActionBlock([weak](QueryView* query) {
        const QString text = query->textView()->string();
        if (weak && !text.isEmpty()) {
            weak->translateText(text);
        }
    });

    // The source language is always detected by the engine.
    fromLanguageButton_ = new PopUpButton(this);
    fillPopUp(fromLanguageButton_, {kAutomaticChoice}, 0);
    // Choosing from the source list does nothing.
    fromLanguageButton_->setMenuItemSeletedBlock([](int, const QString&) {});

    transformButton_ = new ImageButton(this);
    transformButton_->setImageNamed("transform");
    // The swap button is laid out but never shown; updateFoldState hides it again.
    transformButton_->hide();

    // The target is kept as its code: the list's labels change when the interface language's names arrive.
    toLanguageCode_ = LanguageManger::sharedLanguageManger()->tranToLanguage();
    toLanguageButton_ = new PopUpButton(this);
    showTargetLanguages();
    toLanguageButton_->setMenuItemSeletedBlock([weak](int index, const QString&) {
        if (weak) {
            weak->chooseTargetLanguage(index);
        }
    });

    resultView_ = new ResultView(this);
    // A plain result that arrives before its view has been laid out is measured at the panel's width.
    resultView_->normalResultView()->setPanelWidth(
        [weak]() -> double { return weak && weak->panelWindow() ? weak->panelWindow()->width() : 0; });
    resultView_->normalResultView()->setCopyActionBlock([weak](NormalResultView* view) {
        // Copying is ignored while no translation is shown.
        if (weak && weak->currentResult_) {
            mm_generalPasteboardSetString(view->textView()->string());
        }
    });
    resultView_->wordResultView()->setPlayAudioBlock([weak](WordResultView*, const QString& url) {
        if (weak) {
            weak->playAudioWithURL(url);
        }
    });
    // A chosen word is copied even when the panel is gone; it is translated only while the panel
    // exists.
    resultView_->wordResultView()->setSelectWordBlock([weak](WordResultView*, const QString& word) {
        mm_generalPasteboardSetString(word);
        if (weak) {
            weak->translateText(word);
        }
    });

    // Starts at the minimum width; updateFoldState then resizes again for the saved fold state.
    resize(kMinimumWidth, contentHeightForWidth(kMinimumWidth));
    updateFoldState(configuration.isFold());
}

QString TranslateViewController::queryText() const {
    return queryView_->textView()->string();
}

void TranslateViewController::translateText(const QString& query) {
    // A copy: the caller's text may belong to the result that the reset below drops.
    const QString text = query;
    // The request is stamped before it is sent, so the view already shows the translating state
    // when the callback can fire.
    const quint64 requestSeed = beginRequest(kTranslatingState, text);
    QPointer<TranslateViewController> weak(this);
    translate_->translate(
        text, toLanguageCode_,
        [weak, requestSeed](std::shared_ptr<TranslateResult> result, std::optional<TranslateError> error) {
            if (weak && weak->isNewestAnswer(requestSeed)) {
                weak->showNewestAnswer(std::move(result), std::move(error));
            }
        });
}

// Uses the configured source and target rather than toLanguageCode_, and clears the query box
// until the recognised text arrives.
void TranslateViewController::translateImage(const QImage& image) {
    const quint64 requestSeed = beginRequest(kRecognisingState, {});
    const Configuration& configuration = Configuration::shared();
    QPointer<TranslateViewController> weak(this);
    translate_->ocrAndTranslate(
        image, configuration.from(), configuration.to(),
        [weak, requestSeed](std::shared_ptr<OCRResult> recognised, bool willTranslate) {
            // Compares the seed directly rather than through isNewestAnswer, so a stale
            // recognition is dropped without being logged.
            if (weak && recognised && weak->seed_ == requestSeed) {
                weak->showRecognisedText(recognised->mergedText, willTranslate);
            }
        },
        [weak, requestSeed](std::shared_ptr<OCRResult> recognised, std::shared_ptr<TranslateResult> result,
                            std::optional<TranslateError> error) {
            if (!weak || !weak->isNewestAnswer(requestSeed)) {
                return;
            }
            KXLog(kRecognisedTextLog, recognised ? recognised->mergedText : QString());
            weak->showNewestAnswer(std::move(result), std::move(error));
        });
}

// Marks a request under way, which makes retry do nothing until showNewestAnswer or
// refreshForSwitchTranslate clears it.
quint64 TranslateViewController::beginRequest(const QString& state, const QString& query) {
    isTranslating_ = true;
    resetWithState(state, query);
    // Wraps before the maximum: a seed of max−1 becomes 0 instead of max, so seeds stay below the
    // maximum.
    seed_ = seed_ + 1 == std::numeric_limits<quint64>::max() ? 0 : seed_ + 1;
    return seed_;
}

bool TranslateViewController::isNewestAnswer(quint64 requestSeed) const {
    if (seed_ != requestSeed) {
        KXLog(kStaleAnswerLog, requestSeed);
        return false;
    }
    return true;
}

// The flag is cleared first so that retry works again once the answer is shown.
void TranslateViewController::showNewestAnswer(std::shared_ptr<TranslateResult> result,
                                               std::optional<TranslateError> error) {
    isTranslating_ = false;
    refreshWithTranslateResult(std::move(result), std::move(error));
}

void TranslateViewController::showRecognisedText(const QString& text, bool willTranslate) {
    // Copied whenever non-empty, without checking the auto-copy setting.
    copyUnlessEmpty(text);
    queryView_->textView()->setString(text);
    // The recognised text is translated next; an answer taken from the recognition itself follows at once.
    if (willTranslate) {
        resultView_->refreshWithStateString(kTranslatingState);
    }
}

// Prefers the text of the shown result over the query box, and does nothing when neither has text.
void TranslateViewController::retry() {
    if (isTranslating_) {
        return;
    }
    if (currentResult_) {
        translateText(currentResult_->text);
    } else if (!queryText().isEmpty()) {
        translateText(queryText());
    }
}

void TranslateViewController::refreshWithTranslateResult(std::shared_ptr<TranslateResult> result,
                                                         std::optional<TranslateError> error) {
    // A missing result without an error shows an empty state string and logs nothing.
    if (error || !result) {
        const QString description = error ? error->localizedDescription() : QString();
        resultView_->refreshWithStateString(description);
        if (error) {
            KXLog("%1\n%2", description, error->userInfo().value(TranslateError::kRequestKey).toString());
        }
        currentResult_.reset();
    } else {
        // Only a successful translation replaces what the user had on the clipboard.
        if (Configuration::shared().autoCopyTranslateResult()) {
            copyUnlessEmpty(result->normalResults.join('\n'));
        }
        currentResult_ = std::move(result);
        resultView_->refreshWithResult(*currentResult_);
    }
    // 0 keeps the query box at its present height while the result area is measured again.
    resizeWindowWithQueryViewExpectHeight(0);
    // Runs once control returns to the event loop after the resize, then lifts the query height
    // floor that the resize set.
    QTimer::singleShot(0, this, [this] {
        moveWindowToScreen();
        resetQueryViewHeightConstraint();
    });
}

void TranslateViewController::resetWithState(const QString& state, const QString& query,
                                             const QString& actionTitle, std::function<void()> action) {
    currentResult_.reset();
    queryView_->textView()->setString(query);
    resultView_->refreshWithStateString(state, actionTitle, std::move(action));
    resizeWindowWithQueryViewExpectHeight(0);
}

int TranslateViewController::resultHeightForWidth(int width) const {
    // The result area is at least kMinimumResultHeight tall and is measured without the two side
    // margins (24 pixels).
    return std::max(kMinimumResultHeight, resultView_->heightForWidth(width - 2 * kSide));
}

// Example with a 100-pixel result and an 80-pixel query floor: unfolded 40+80+12+25+12+100+12 =
// 281, folded 40+100+12 = 152.
int TranslateViewController::contentHeightForWidth(int width) const {
    const int result = resultHeightForWidth(width) + kBottom;
    if (folded_) {
        return kTopBlock + result;
    }
    return kTopBlock + static_cast<int>(queryMinimumHeight_) + kPopUpGap + kPopUpHeight + kPopUpGap + result;
}

QSize TranslateViewController::sizeHint() const {
    const int width = std::max(this->width(), kMinimumWidth);
    return {width, contentHeightForWidth(width)};
}

void TranslateViewController::resizeWindowWithQueryViewExpectHeight(double queryHeight) {
    const double present = queryView_->height();
    // A positive `queryHeight` is used as given; otherwise the query box's present height is kept,
    // and neither goes below kMinimumQueryHeight.
    queryMinimumHeight_ = std::max<double>(kMinimumQueryHeight, queryHeight > 0 ? queryHeight : present);
    const int width = std::max(this->width(), kMinimumWidth);
    const int height = contentHeightForWidth(width);
    if (window_ && window_ != this) {
        // The panel's top-left corner stays; it grows or shrinks downwards.
        const QPoint topLeft = window_->pos();
        // Keeps whatever the window adds around this view (its height minus this view's) and
        // changes only the content part.
        window_->resize(window_->width(), height + (window_->height() - this->height()));
        window_->move(topLeft);
    } else {
        resize(width, height);
    }
    layOut();
}

// Called after a resize has taken effect, so the query box can shrink again on later layouts.
void TranslateViewController::resetQueryViewHeightConstraint() {
    queryMinimumHeight_ = kMinimumQueryHeight;
}

std::optional<QRectF> TranslateViewController::visibleFrameOfPanel() const {
    if (!window_) {
        return std::nullopt;
    }
    const QList<ScreenArea> screens = desktop_.screens();
    const QRectF frame = window_->geometry();
    // A panel whose centre is off every screen is matched by its top-left corner; when both miss,
    // the panel is not moved.
    std::optional<qsizetype> index = screenIndexAtPoint(frame.center(), screens);
    if (!index) {
        index = screenIndexAtPoint(frame.topLeft(), screens);
    }
    if (!index) {
        return std::nullopt;
    }
    return screens[*index].visibleFrame;
}

void TranslateViewController::moveWindowToScreen() {
    const std::optional<QRectF> visible = visibleFrameOfPanel();
    if (!visible) {
        return;
    }
    const QRectF frame = window_->geometry();
    const QRectF kept = frameKeptInside(frame, *visible);
    // Only the position changes; a panel larger than the visible frame is not shrunk.
    if (kept != frame) {
        window_->move(kept.topLeft().toPoint());
    }
}

// Only logs the address; nothing is played here.
void TranslateViewController::playAudioWithURL(const QString& url) {
    KXLog("播放音频 %1", url);
}

void TranslateViewController::playAudioWithText(const QString& text, TranslateLanguageId language) {
    if (text.isEmpty()) {
        return;
    }
    QPointer<TranslateViewController> weak(this);
    // A failed lookup is logged and nothing else happens.
    translate_->audio(text, language, [weak](const QString& url, std::optional<TranslateError> error) {
        if (!weak) {
            return;
        }
        if (error) {
            KXLog(kAudioFailedLog, error->localizedDescription());
            return;
        }
        weak->playAudioWithURL(url);
    });
}

// Rebuilds both pop-ups from the new engine's languages and saves the languages they fall back to.
// Clearing isTranslating_ lets retry send the current text to the new engine even while an earlier
// request is still under way.
void TranslateViewController::refreshForSwitchTranslate() {
    Configuration& configuration = Configuration::shared();
    configuration.setFrom(fillLanguagePopUp(fromLanguageButton_, kDetectedLanguage, configuration.from()));
    const TranslateLanguageId to = fillLanguagePopUp(toLanguageButton_, kAutomaticChoice, configuration.to());
    configuration.setTo(to);
    // What the target pop-up shows is what the next request sends.
    engineTargets_ = true;
    toLanguageCode_ = translate_->languageStringFromEnum(to);
    showTargetLanguages();
    isTranslating_ = false;
    retry();
}

// Titles run parallel to translate_->languages(); the automatic entry gets `automaticTitle`.
QStringList TranslateViewController::engineLanguageTitles(const QString& automaticTitle) const {
    QStringList titles;
    for (const TranslateLanguageId language : translate_->languages()) {
        titles << (language == kTranslateLanguageAuto ? automaticTitle : languageDisplayName(language));
    }
    return titles;
}

TranslateLanguageId TranslateViewController::fillLanguagePopUp(PopUpButton* popUp,
                                                               const QString& automaticTitle,
                                                               TranslateLanguageId stored) {
    // A stored language that the engine lacks falls back to the engine's first one.
    const qsizetype index = translate_->indexForLanguage(stored);
    fillPopUp(popUp, engineLanguageTitles(automaticTitle), static_cast<int>(index));
    // value() returns `stored` when `index` is outside the engine's list.
    return translate_->languages().value(index, stored);
}

// Targets come from the engine's own list after an engine switch, otherwise from the language
// store's items with their "text" and "value" keys.
QList<TranslateViewController::TargetLanguage> TranslateViewController::targetLanguageList() const {
    QList<TargetLanguage> targets;
    if (engineTargets_) {
        const QStringList titles = engineLanguageTitles(kAutomaticChoice);
        const QList<TranslateLanguageId>& languages = translate_->languages();
        for (qsizetype index = 0; index < languages.size(); ++index) {
            targets.append({titles[index], translate_->languageStringFromEnum(languages[index])});
        }
        return targets;
    }
    const LanguageManger* store = LanguageManger::sharedLanguageManger();
    for (const QVariant& item : store->getLanguageDicListWith(LanguageManger::TransLanguage)) {
        const QVariantMap language = item.toMap();
        targets.append({language.value("text").toString(), language.value("value").toString()});
    }
    return targets;
}

void TranslateViewController::showTargetLanguages() {
    targetLanguages_ = targetLanguageList();
    QStringList titles;
    QString title;  // empty when the list lacks the target
    for (const TargetLanguage& language : targetLanguages_) {
        titles << language.title;
        if (language.code == toLanguageCode_) {
            title = language.title;
        }
    }
    toLanguageButton_->updateMenuWithTitleArray(titles);
    // A code absent from the list leaves the pop-up with an empty title.
    toLanguageButton_->setTitle(title);
}

void TranslateViewController::chooseTargetLanguage(int index) {
    // Out-of-range indexes and the target already in use are ignored, so the same language never
    // triggers a new request.
    if (index < 0 || index >= targetLanguages_.size() || targetLanguages_[index].code == toLanguageCode_) {
        return;
    }
    toLanguageCode_ = targetLanguages_[index].code;
    retry();
}

void TranslateViewController::pinPressed() {
    const bool pinned = pinButton_->isChecked();
    Configuration::shared().setIsPin(pinned);
    if (pinned) {
        // A pinned panel stops listening, so clicks elsewhere no longer close it.
        monitor_->stop();
    } else {
        monitor_->start();
    }
    pinButton_->setToolTip(kPinToolTips[pinned]);
}

void TranslateViewController::foldPressed() {
    const bool fold = foldButton_->isChecked();
    Configuration::shared().setIsFold(fold);
    updateFoldState(fold);
    foldButton_->setToolTip(kFoldToolTips[fold]);
}

void TranslateViewController::linkPressed() {
    QString link = translate_->link();
    // The result's own page is used only while the query box still holds the text of that result;
    // after an edit the engine's default page opens.
    if (currentResult_ && !currentResult_->link.isEmpty() && queryText() == currentResult_->text) {
        link = currentResult_->link;
    }
    KXLog("%1", link);
    Seam<UrlOpener>::get().openUrl(QUrl(link));
    if (!Configuration::shared().isPin() && window_) {
        window_->close();
    }
}

void TranslateViewController::handleOutsideClick(const InputEvent& event) {
    if (!window_) {
        return;
    }
    // The frame geometry includes the window decorations, so clicks on the title bar count as
    // inside.
    if (halfOpenPointInRect(event.globalPosition, window_->frameGeometry())) {
        KXLog(kClickInsideLog);
        return;
    }
    if (Configuration::shared().isPin()) {
        return;
    }
    window_->close();
    // Stopped after closing; showEvent starts it again.
    monitor_->stop();
}

void TranslateViewController::updateFoldState(bool fold) {
    foldButton_->setChecked(fold);
    if (fold) {
        // The query height is saved on folding so that unfolding can restore it through
        // resizeWindowWithQueryViewExpectHeight.
        queryHeightWhenFold_ = queryView_->height();
    }
    folded_ = fold;
    queryView_->setVisible(!fold);
    fromLanguageButton_->setVisible(!fold);
    toLanguageButton_->setVisible(!fold);
    transformButton_->hide();
    resizeWindowWithQueryViewExpectHeight(queryHeightWhenFold_);
    // Deferred so that focus and the reset height floor apply after the resize above.
    QTimer::singleShot(0, this, [this, fold] {
        if (!fold) {
            makeTextViewBecomeFirstResponser();
        }
        resetQueryViewHeightConstraint();
    });
}

void TranslateViewController::makeTextViewBecomeFirstResponser() {
    queryView_->textView()->setFocus(Qt::OtherFocusReason);
}

void TranslateViewController::resizeEvent(QResizeEvent* event) {
    LayerView::resizeEvent(event);
    // Every resize, including those made by resizeWindowWithQueryViewExpectHeight, lays the
    // children out again.
    layOut();
}

void TranslateViewController::layOut() {
    const int width = this->width();
    const int height = this->height();
    pinButton_->setGeometry(kPinMargin, kPinMargin, kPinSize, kPinSize);
    pinButton_->setIconSize(QSize(kPinSize - 8, kPinSize - 8));
    foldButton_->setIconSize(QSize(kFoldSize - 6, kFoldSize - 6));
    linkButton_->setIconSize(QSize(kFoldSize - 6, kFoldSize - 6));
    // Example at width 400: the fold button sits at x = 400−9−26 = 365 and the link button at
    // 365−8−26 = 331.
    const int foldX = width - kFoldRight - kFoldSize;
    foldButton_->setGeometry(foldX, kFoldTop, kFoldSize, kFoldSize);
    linkButton_->setGeometry(foldX - kLinkGap - kFoldSize, kFoldTop, kFoldSize, kFoldSize);
    const int innerWidth = std::max(0, width - 2 * kSide);
    const int resultHeight = resultHeightForWidth(width);
    if (folded_) {
        resultView_->setGeometry(kSide, kTopBlock, innerWidth,
                                 std::max(resultHeight, height - kTopBlock - kBottom));
        return;
    }
    // The query box takes the height that the result area leaves, never less than its minimum.
    const int fixed = kTopBlock + kPopUpGap + kPopUpHeight + kPopUpGap + resultHeight + kBottom;
    const int queryHeight = std::max(static_cast<int>(queryMinimumHeight_), height - fixed);
    queryView_->setGeometry(kSide, kTopBlock, innerWidth, queryHeight);
    const int popUpY = kTopBlock + queryHeight + kPopUpGap;
    fromLanguageButton_->setGeometry(kSide, popUpY, kPopUpWidth, kPopUpHeight);
    const int swapX = kSide + kPopUpWidth + kSwapGap;
    // Centres the 40-pixel swap button on the 25-pixel pop-up row: its top is popUpY + 12 − 20 =
    // popUpY − 8.
    transformButton_->setGeometry(swapX, popUpY + kPopUpHeight / 2 - kSwapSize / 2, kSwapSize, kSwapSize);
    toLanguageButton_->setGeometry(swapX + kSwapSize + kSwapGap, popUpY, kPopUpWidth, kPopUpHeight);
    const int resultY = popUpY + kPopUpHeight + kPopUpGap;
    resultView_->setGeometry(kSide, resultY, innerWidth, std::max(resultHeight, height - resultY - kBottom));
}

// Each show refreshes the target list, resumes the outside-click monitor unless pinned, and
// focuses the query box when it is visible.
void TranslateViewController::showEvent(QShowEvent* event) {
    LayerView::showEvent(event);
    // The lists may have been relabelled since the panel was last shown (the interface language's names
    // arrive after start).
    showTargetLanguages();
    if (!Configuration::shared().isPin()) {
        monitor_->start();
    }
    if (!folded_) {
        makeTextViewBecomeFirstResponser();
    }
}

void TranslateViewController::hideEvent(QHideEvent* event) {
    LayerView::hideEvent(event);
    // A hidden panel never reacts to clicks outside it.
    monitor_->stop();
}

}  // namespace sorvel
