#pragma once

#include "translate/engines/Translate.h"
#include "translate/engines/TranslateError.h"
#include "translate/panel/PanelPlacement.h"
#include "translate/widgets/WidgetLook.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPushButton;

namespace sorvel {

class ImageButton;
class MMEventMonitor;
class PopUpButton;
class QueryView;
class ResultView;
struct InputEvent;
struct TranslateResult;

// The content of the translation panel and its translation flow: the pin, fold and link buttons, the query
// box, the language pop-ups and the result area; which engine translates, which answer is shown (only the
// newest request's), retry, the target language, and the panel's size and place after each answer.
class TranslateViewController : public LayerView {
  public:
    static constexpr const char* kTranslatingState = "翻译中...";
    static constexpr const char* kRecognisingState = "图片文本识别中...";
    // Titles of language id 0: detection by the engine in the source pop-up, the engine's choice in the
    // target pop-up (and the source pop-up's only title until the engine's table fills it).
    static constexpr const char* kDetectedLanguage = "自动检测";
    static constexpr const char* kAutomaticChoice = "自动选择";
    static constexpr int kMinimumQueryHeight = 120;
    static constexpr int kMinimumResultHeight = 120;
    static constexpr int kMinimumWidth = 304;

    // With no engines, the panel's one engine (Baidu) is made.
    explicit TranslateViewController(std::vector<std::unique_ptr<Translate>> engines = {},
                                     DesktopProbe desktop = DesktopProbe::qt(), QWidget* parent = nullptr);
    ~TranslateViewController() override;

    // The panel that shows this content; its size and place follow the content.
    void setWindow(QWidget* window) { window_ = window; }
    QWidget* panelWindow() const { return window_; }

    // Starts a translation of `text` into the target language; a pending request's answer will be dropped.
    void translateText(const QString& text);
    // Recognises the text in `image` and translates it into the stored target language; the recognised text
    // goes onto the clipboard and into the query box as soon as it is known. A pending request's answer will
    // be dropped.
    void translateImage(const QImage& image);
    // Translates the shown result's text again, else the query box's text; nothing while a request is
    // pending.
    void retry();
    void refreshWithTranslateResult(std::shared_ptr<TranslateResult> result,
                                    std::optional<TranslateError> error);
    void resetWithState(const QString& state, const QString& query = {}, const QString& actionTitle = {},
                        std::function<void()> action = {});
    // Fits the panel's height to the content, its top-left corner fixed, with the query box at least
    // `queryHeight` high (0: its present height).
    void resizeWindowWithQueryViewExpectHeight(double queryHeight);
    void resetQueryViewHeightConstraint();
    // Slides the panel up and left so that its bottom and right edges stay inside its screen.
    void moveWindowToScreen();
    void playAudioWithURL(const QString& url);
    // Asks the engine for the pronunciation of a non-empty `text` and plays it.
    void playAudioWithText(const QString& text, TranslateLanguageId language);
    // Fills both language pop-ups from the engine's table, selects the stored languages (keeping the ones
    // found there as the stored ones, the target's code as the one to translate into) and translates again.
    void refreshForSwitchTranslate();
    // Chooses the target language at `index` of the target pop-up; a new one retries the translation.
    void chooseTargetLanguage(int index);
    void updateFoldState(bool fold);
    void makeTextViewBecomeFirstResponser();
    // What the panel does for a mouse press in another program.
    void handleOutsideClick(const InputEvent& event);

    Translate* translate() const { return translate_; }
    bool isTranslating() const { return isTranslating_; }
    quint64 seed() const { return seed_; }
    void setSeed(quint64 seed) { seed_ = seed; }
    const std::shared_ptr<TranslateResult>& currentResult() const { return currentResult_; }
    // The code of the language that the panel translates into, as the translation-target list names it
    // (whatever the list's labels): the stored target at first, then the one chosen in the target pop-up.
    const QString& toLanguageCode() const { return toLanguageCode_; }
    double queryHeightConstraint() const { return queryMinimumHeight_; }
    MMEventMonitor* monitor() const { return monitor_.get(); }

    QPushButton* pinButton() const { return pinButton_; }
    QPushButton* foldButton() const { return foldButton_; }
    QPushButton* linkButton() const { return linkButton_; }
    QueryView* queryView() const { return queryView_; }
    PopUpButton* fromLanguageButton() const { return fromLanguageButton_; }
    ImageButton* transformButton() const { return transformButton_; }
    PopUpButton* toLanguageButton() const { return toLanguageButton_; }
    ResultView* resultView() const { return resultView_; }

    QString queryText() const;
    // The smallest content height for a width, by the present fold state and query height.
    int contentHeightForWidth(int width) const;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // A language of the target pop-up: its title as labelled now and the code that a request sends.
    struct TargetLanguage {
        QString title;
        QString code;
    };

    void setupMonitor();
    void setupTranslate(std::vector<std::unique_ptr<Translate>> engines);
    void setupViews();
    // Marks the panel busy, shows `state` over `query` and returns the seed that names the new request.
    quint64 beginRequest(const QString& state, const QString& query);
    // Whether an answer belongs to the newest request; an older request's answer is logged and to be dropped.
    bool isNewestAnswer(quint64 requestSeed) const;
    void showNewestAnswer(std::shared_ptr<TranslateResult> result, std::optional<TranslateError> error);
    void showRecognisedText(const QString& text, bool willTranslate);
    // Titles `popUp` with the engine's languages and selects `stored`; returns the id it selected.
    TranslateLanguageId fillLanguagePopUp(PopUpButton* popUp, const QString& automaticTitle,
                                          TranslateLanguageId stored);
    // The engine's languages titled by their display names, id 0 by `automaticTitle`.
    QStringList engineLanguageTitles(const QString& automaticTitle) const;
    // The target languages on offer: the settings store's translation-target list, labelled as it is now, or
    // the engine's table once the pop-ups have been filled from it.
    QList<TargetLanguage> targetLanguageList() const;
    // Fills the target pop-up from the target languages as they are labelled now, titled by the target.
    void showTargetLanguages();
    QPushButton* makeToggleButton(const QString& image, const QString& alternateImage);
    void pinPressed();
    void foldPressed();
    void linkPressed();
    void layOut();
    int resultHeightForWidth(int width) const;
    std::optional<QRectF> visibleFrameOfPanel() const;

    std::vector<std::unique_ptr<Translate>> translateArray_;
    Translate* translate_ = nullptr;
    bool isTranslating_ = false;
    std::shared_ptr<TranslateResult> currentResult_;
    std::unique_ptr<MMEventMonitor> monitor_;
    quint64 seed_ = 0;
    QPushButton* pinButton_ = nullptr;
    QPushButton* foldButton_ = nullptr;
    QPushButton* linkButton_ = nullptr;
    QueryView* queryView_ = nullptr;
    PopUpButton* fromLanguageButton_ = nullptr;
    ImageButton* transformButton_ = nullptr;
    PopUpButton* toLanguageButton_ = nullptr;
    ResultView* resultView_ = nullptr;
    double queryHeightWhenFold_ = 0;
    double queryMinimumHeight_ = kMinimumQueryHeight;
    bool folded_ = false;
    QString toLanguageCode_;
    QList<TargetLanguage> targetLanguages_;  // what the target pop-up lists, in its order
    bool engineTargets_ = false;  // the target pop-up lists the engine's table instead of the store's list
    QPointer<QWidget> window_;
    DesktopProbe desktop_;
};

}  // namespace sorvel
