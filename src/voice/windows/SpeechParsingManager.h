#pragma once

#include "voice/windows/RecognisedTextModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace sorvel {

template <class T>
class SharedInstance;
class SpeechTextWindow;

// The floating window that shows the text being recognised (or read from a captured screen region) and, in
// its translation layout, the translation with source and target language pop-ups and a copy button per text.
// One instance for the whole program. Every operation runs on the main thread. The window never takes the
// keyboard focus, so a later paste lands in the user's application.
class SpeechParsingManager : public QObject {
  public:
    enum LayoutType { SmallType = 0, TranslationType = 1 };

    static SpeechParsingManager* sharedSpeechParsingManager();
    ~SpeechParsingManager() override;

    // YES: languages of text recognition (screen capture); NO: languages of speech (voice input).
    void setIsScreenTrannslate(bool isScreenTrannslate);
    bool isScreenTrannslate() const { return isScreenTrannslate_; }

    // Shows the window at the top-right of the main screen: 0 the small layout, 1 the translation layout.
    // Type 1 on a shown window changes nothing; type 0 on a shown window starts again from empty texts.
    void showWithType(int type);
    void hiden();
    bool isShow() const { return isShow_; }
    bool isTrannslate() const { return isTrannslate_; }

    // Partial texts of the recogniser: replace the last partial (result type 1) or append (result type 2).
    void setRplText(const QString& text);
    void setRpdText(const QString& text);

    // Translates the source text into the target language and shows the translation when it arrives.
    void beginTranslators();
    // The same, and calls `onTranslated` with this request's translation once it is shown; never when the
    // request fails, is not made (empty text) or is overtaken by a newer one.
    void beginTranslators(std::function<void(const QString& translation)> onTranslated);

    // The screen-capture tool's settled text: everything after the settled characters becomes `text`;
    // `confirm` settles the whole source text and translates it.
    void setContinueStr(const QString& text);
    void confirm();

    QString getOrResultStr() const;  // the source text, or ""
    QString getReResultStr() const;  // the translation, or ""

    QString fromLanguage() const { return fromLanguage_; }
    QString toLanguage() const { return toLanguage_; }
    qint64 startIndex() const { return model_.startIndex(); }
    QString continueStr() const { return continueStr_; }

    // Asks for the translation of `text` from `from` into `to`; calls `success` with the translated text on
    // the main thread, or never when the request fails.
    using TranslateFunction = std::function<void(const QString& text, const QString& from, const QString& to,
                                                 std::function<void(const QString& translation)> success)>;
    // Writes a text to the clipboard; returns whether the clipboard now holds it.
    using CopyFunction = std::function<bool(const QString& text)>;
    // Shows a short confirmation.
    using ToastFunction = std::function<void(const QString& text)>;
    void setTranslateFunction(TranslateFunction translate) { translate_ = std::move(translate); }
    void setCopyFunction(CopyFunction copy) { copy_ = std::move(copy); }
    void setToastFunction(ToastFunction toast) { toast_ = std::move(toast); }

    // The window's actions, as its controls trigger them.
    void transFromAction(const QString& languageName);
    void transToAction(const QString& languageName);
    void orCopyBtnClick();
    void reCopyBtnClick();
    void backAction();

    // The window, created on first use (for placement checks and screenshots).
    QWidget* window();

  private:
    friend class SharedInstance<SpeechParsingManager>;
    SpeechParsingManager();

    void setDefault();
    void setLanguage();
    int sourceListKind() const;
    void setIsTrannslate(bool isTrannslate);
    void translators(std::function<void(const QString& translation)> onTranslated = {});
    void copyAndPasteResult(const QString& text);
    void showSourceText();

    std::unique_ptr<SpeechTextWindow> window_;
    RecognisedTextModel model_;
    bool isShow_ = false;
    bool isTrannslate_ = false;
    bool isScreenTrannslate_ = false;
    QString fromLanguage_;
    QString toLanguage_;
    QString continueStr_;
    QString translation_;
    // Each translation request gets the next number; a reply counts only while its number is the newest.
    quint64 translationRequest_ = 0;
    TranslateFunction translate_;
    CopyFunction copy_;
    ToastFunction toast_;
};

}  // namespace sorvel
