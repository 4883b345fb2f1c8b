/*
 * Builds catalogue rows through three factories that differ only in which recogniser or
 * translation codes they fill; each one passes the display name through the app's localisation
 * lookup.
 */
#include "foundation/LanguageModel.h"

#include "foundation/XRLLocalizedString.h"

namespace sorvel {

LanguageModel LanguageModel::initWithLanguage(const QString& language, const QString& system,
                                              const QString& aiui, const QString& ifly,
                                              const QString& google) {
    LanguageModel model;
    // The name is translated once, here, so a row made before the interface language changes keeps
    // its earlier label.
    model.language = XRLLocalizedString::xrlAppLocalizedString(language);
    model.system = system;
    model.aiui = aiui;
    model.ifly = ifly;
    model.google = google;
    return model;
}

LanguageModel LanguageModel::initWithLanguageBaidu(const QString& language, const QString& baidu) {
    LanguageModel model;
    model.language = XRLLocalizedString::xrlAppLocalizedString(language);
    model.baidu = baidu;
    return model;
}

LanguageModel LanguageModel::initWithLanguageSystem(const QString& language, const QString& system) {
    LanguageModel model;
    model.language = XRLLocalizedString::xrlAppLocalizedString(language);
    model.system = system;
    return model;
}

}  // namespace sorvel
