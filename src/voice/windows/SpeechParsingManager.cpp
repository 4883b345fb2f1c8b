/*
 * Drives the recognised-text window: recogniser results go into a RecognisedTextModel, and each
 * change copies the model's text into the SpeechTextWindow. window() builds the window on first
 * use and wires its control callbacks to this object's action methods. Translation, copying and
 * toasts go through replaceable functions. translators numbers each request with
 * translationRequest_ and its reply callback drops all but the newest; setDefault bumps the number
 * so replies for cleared texts are dropped too. Languages are reloaded from LanguageManger on each
 * show, while pop-up choices change only this object's copies.
 */
#include "voice/windows/SpeechParsingManager.h"

#include "foundation/LanguageManger.h"
#include "foundation/PasteboardHelpers.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "shell/services/KXToastManager.h"
#include "voice/windows/SpeechTextWindow.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace sorvel {
namespace {
// Until the program wires the translation service in, a translation fails quietly.
void translateUnavailable(const QString&, const QString&, const QString&,
                          std::function<void(const QString&)>) {
    // Never calls the success callback, so no translation is shown and a callback given to
    // beginTranslators never runs.
    KXLog("translation is not available");
}

void showToast(const QString& text) {
    KXToastManager::sharedKXToastManager()->showText(text);
}

// Passes the UTF-8 literal to the app's lookup of localized strings.
QString localized(const char* text) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(text));
}
}  // namespace

SpeechParsingManager* SpeechParsingManager::sharedSpeechParsingManager() {
    return &SharedInstance<SpeechParsingManager>::get();
}

// Defaults until the setters replace them: no translation, the general pasteboard, and the shared
// toast manager.
SpeechParsingManager::SpeechParsingManager()
    : translate_(translateUnavailable), copy_(mm_generalPasteboardSetString), toast_(showToast) {}

SpeechParsingManager::~SpeechParsingManager() = default;

QWidget* SpeechParsingManager::window() {
    if (!window_) {
        window_ = std::make_unique<SpeechTextWindow>();
        // The callbacks capture this; they are safe to run only because window_ is owned here and
        // destroyed with this object.
        window_->onSourceLanguageChosen = [this](const QString& name) { transFromAction(name); };
        window_->onTargetLanguageChosen = [this](const QString& name) { transToAction(name); };
        window_->onSourceCopy = [this] { orCopyBtnClick(); };
        window_->onTranslationCopy = [this] { reCopyBtnClick(); };
        window_->onClose = [this] { backAction(); };
        // initUI
        setLanguage();
        window_->orCopyBtn->setText(localized("复制"));
        window_->reCopyBtn->setText(localized("复制"));
        window_->reTitleTF->setText(localized("译文"));
    }
    return window_.get();
}

void SpeechParsingManager::setIsScreenTrannslate(bool isScreenTrannslate) {
    isScreenTrannslate_ = isScreenTrannslate;
}

void SpeechParsingManager::showWithType(int type) {
    window();
    // Example: a shown small window given type 0 is hidden and restarted empty; given type 1 it is
    // left as it is.
    if (isShow_) {
        if (type == TranslationType) {
            return;  // a translation press in dialog mode adds to the text already shown
        }
        hiden();
    }
    isShow_ = true;
    // Order matters: texts are cleared, the languages reloaded into the pop-ups, then the layout
    // set and the window placed.
    setDefault();
    setLanguage();
    setIsTrannslate(type == TranslationType);
    window_->show();
    window_->raise();
}

void SpeechParsingManager::hiden() {
    isShow_ = false;
    if (window_) {
        window_->hide();
    }
}

void SpeechParsingManager::setDefault() {
    model_.clear();
    translation_.clear();
    ++translationRequest_;  // a reply still under way belongs to texts that are gone
    if (window_) {
        window_->setSourceText(QString());
        window_->setTranslationText(QString());
    }
}

void SpeechParsingManager::setLanguage() {
    const LanguageManger* languages = LanguageManger::sharedLanguageManger();
    QString fromName;
    QString toName;
    if (isScreenTrannslate_) {
        fromLanguage_ = languages->orcFromLanguage();
        toLanguage_ = languages->orcToLanguage();
        fromName = languages->getLanguageName(LanguageManger::TransFromLanguage, fromLanguage_);
        toName = languages->getLanguageName(LanguageManger::TransLanguage, toLanguage_);
    } else {
        fromLanguage_ = languages->audioLanguage();
        toLanguage_ = languages->audioToLanguage();
        fromName = languages->getAsrLanguageName();
        toName = languages->getAsrToLanguageName();
    }
    if (window_) {
        // The source-language list and name fill reBtn; the target-language list and name fill
        // orBtn.
        SpeechTextWindow::fillPopUp(window_->reBtn, languages->getLanguageNameList(sourceListKind()),
                                    fromName);
        SpeechTextWindow::fillPopUp(window_->orBtn,
                                    languages->getLanguageNameList(LanguageManger::TransLanguage), toName);
    }
}

int SpeechParsingManager::sourceListKind() const {
    return isScreenTrannslate_ ? LanguageManger::TransFromLanguage : LanguageManger::AsrLanguages;
}

void SpeechParsingManager::setIsTrannslate(bool isTrannslate) {
    isTrannslate_ = isTrannslate;
    const int height = isTrannslate ? SpeechTextWindow::kTranslationHeight : SpeechTextWindow::kSmallHeight;
    // Only the translation layout gets a title bar; the small layout passes 0 for its height.
    window_->applyLayout(isTrannslate ? SpeechTextWindow::kTitleBarHeight : 0, height);
    // Top-right corner of the main screen: 10 from its right edge, the top edge 30 below the screen's top.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // x puts the window's right edge 10 pixels inside the screen's right edge.
    window_->move(screen.x() + screen.width() - SpeechTextWindow::kWidth - 10, screen.y() + 30);
}

void SpeechParsingManager::setRplText(const QString& text) {
    model_.replacePartial(text);
    showSourceText();
}

void SpeechParsingManager::setRpdText(const QString& text) {
    model_.appendPartial(text);
    showSourceText();
}

void SpeechParsingManager::setContinueStr(const QString& text) {
    continueStr_ = text;
    KXLog("index --%1", model_.startIndex());
    model_.continueWith(text);
    showSourceText();
}

void SpeechParsingManager::confirm() {
    model_.confirm();
    translators();
}

void SpeechParsingManager::beginTranslators() {
    translators();
}

void SpeechParsingManager::beginTranslators(std::function<void(const QString& translation)> onTranslated) {
    translators(std::move(onTranslated));
}

void SpeechParsingManager::translators(std::function<void(const QString& translation)> onTranslated) {
    const QString source = model_.text();
    KXLog("翻译文字内容：%1", source);
    // An empty source makes no request and leaves translationRequest_ unchanged, so a reply
    // already under way still counts as newest.
    if (source.isEmpty()) {
        return;
    }
    // Example: requests 5 and 6 are sent; if 5's reply arrives after 6 was sent, request 5 no
    // longer matches 6 and the reply is dropped.
    const quint64 request = ++translationRequest_;
    // The QPointer becomes null if this object is deleted before the reply arrives, and the reply
    // is then ignored.
    QPointer<SpeechParsingManager> self(this);
    // The request names the source language as "auto" and the target as toLanguage_.
    translate_(source, QStringLiteral("auto"), toLanguage_,
               [self, request, onTranslated](const QString& translation) {
                   // Only the newest request may show its reply: an older one arriving late would hide the
                   // newer text.
                   if (!self || request != self->translationRequest_) {
                       return;
                   }
                   self->translation_ = translation;
                   if (self->window_) {
                       self->window_->setTranslationText(translation);
                   }
                   if (onTranslated) {
                       onTranslated(translation);
                   }
               });
}

void SpeechParsingManager::showSourceText() {
    if (window_) {
        window_->setSourceText(model_.text());
    }
}

QString SpeechParsingManager::getOrResultStr() const {
    return model_.text();
}
QString SpeechParsingManager::getReResultStr() const {
    return translation_;
}

// A choice in a pop-up holds for this window only; the settings keep their languages.
void SpeechParsingManager::transFromAction(const QString& languageName) {
    // Maps the chosen display name back to a language value from the list the source pop-up was
    // filled from, then translates again.
    fromLanguage_ = LanguageManger::sharedLanguageManger()->getLanguageValue(sourceListKind(), languageName);
    translators();
}

void SpeechParsingManager::transToAction(const QString& languageName) {
    toLanguage_ =
        LanguageManger::sharedLanguageManger()->getLanguageValue(LanguageManger::TransLanguage, languageName);
    // A new target language sends a fresh request, which supersedes any reply still under way.
    translators();
}

void SpeechParsingManager::orCopyBtnClick() {
    copyAndPasteResult(getOrResultStr());
}
void SpeechParsingManager::reCopyBtnClick() {
    copyAndPasteResult(getReResultStr());
}
void SpeechParsingManager::backAction() {
    hiden();
}

void SpeechParsingManager::copyAndPasteResult(const QString& text) {
    // copy_ reports whether the clipboard now holds the text; on failure the text is logged and
    // the failure toast is shown.
    const bool copied = copy_(text);
    if (!copied) {
        KXLog("将内容:<< %1 >>复制到粘贴板, 结果： 0", text);
    }
    toast_(copied ? QStringLiteral("复制成功") : QStringLiteral("复制失败"));
}

}  // namespace sorvel
