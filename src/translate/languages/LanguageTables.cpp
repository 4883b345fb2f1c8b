/*
 * Holds one fixed summary of every language id, with its display name and a code per engine, plus
 * a row order for each engine, and builds the per-engine ordered tables and the display-name
 * lookup from them. An id is also its row's index in kSummary, so every lookup goes straight to
 * kSummary.at(id) without a search. engineLanguageTable walks an engine's order, reads that
 * engine's field through LanguageSummaryRow::code and copies each code into a QString.
 * languageDisplayName instead reads every row once into a hash.
 */
#include "translate/languages/LanguageTables.h"

#include <array>

namespace sorvel {

namespace {
// Every language id: its display name and its code in each engine's table (nullptr: the engine lacks it).
constexpr std::array<LanguageSummaryRow, kTranslateLanguageCount> kSummary{{
    {0, u"自动", u"", u"auto", u"auto", u""},                             // automatic detection
    {1, u"中文简体", u"zh", u"zh-CN", u"zh-CHS", u"zh-Hans"},             // simplified Chinese
    {2, u"中文繁体", u"cht", u"zh-TW", nullptr, u"zh-Hant"},              // traditional Chinese
    {3, u"中文粤语", u"yue", nullptr, u"yue", u"yue"},                    // Cantonese
    {4, u"中文文言文", u"wyw", nullptr, nullptr, nullptr},                // classical Chinese
    {5, u"英语", u"en", u"en", u"en", u"en"},                             // English
    {6, u"日语", u"jp", u"ja", u"ja", u"ja"},                             // Japanese
    {7, u"韩语", u"kor", u"ko", u"ko", u"ko"},                            // Korean
    {8, u"法语", u"fra", u"fr", u"fr", u"fr"},                            // French
    {9, u"西班牙语", u"spa", u"es", u"es", u"es"},                        // Spanish
    {10, u"泰语", u"th", u"th", u"th", u"th"},                            // Thai
    {11, u"阿拉伯语", u"ara", u"ar", u"ar", u"ar"},                       // Arabic
    {12, u"俄语", u"ru", u"ru", u"ru", u"ru"},                            // Russian
    {13, u"葡萄牙语", u"pt", u"pt", u"pt", u"pt"},                        // Portuguese
    {14, u"德语", u"de", u"de", u"de", u"de"},                            // German
    {15, u"意大利语", u"it", u"it", u"it", u"it"},                        // Italian
    {16, u"希腊语", u"el", u"el", u"el", u"el"},                          // Greek
    {17, u"荷兰语", u"nl", u"nl", u"nl", u"nl"},                          // Dutch
    {18, u"波兰语", u"pl", u"pl", u"pl", u"pl"},                          // Polish
    {19, u"保加利亚语", u"bul", u"bg", u"bg", u"bg"},                     // Bulgarian
    {20, u"爱沙尼亚语", u"est", u"et", u"et", u"et"},                     // Estonian
    {21, u"丹麦语", u"dan", u"da", u"da", u"da"},                         // Danish
    {22, u"芬兰语", u"fin", u"fi", u"fi", u"fi"},                         // Finnish
    {23, u"捷克语", u"cs", u"cs", u"cs", u"cs"},                          // Czech
    {24, u"罗马尼亚语", u"rom", u"ro", u"ro", u"ro"},                     // Romanian
    {25, u"斯洛文尼亚语", u"slo", u"sl", nullptr, u"sl"},                 // Slovenian
    {26, u"瑞典语", u"swe", u"sv", u"sv", u"sv"},                         // Swedish
    {27, u"匈牙利语", u"hu", u"hu", u"hu", u"hu"},                        // Hungarian
    {28, u"越南语", u"vie", u"vi", u"vi", u"vi"},                         // Vietnamese
    {29, u"印尼语", nullptr, u"id", u"id", u"id"},                        // Indonesian
    {30, u"南非语", nullptr, u"af", u"af", u"af"},                        // Afrikaans
    {31, u"波斯尼亚语", nullptr, u"bs", u"bs", u"bs"},                    // Bosnian
    {32, u"加泰隆语", nullptr, u"ca", u"ca", u"ca"},                      // Catalan
    {33, u"克罗地亚语", nullptr, u"hr", u"hr", u"hr"},                    // Croatian
    {34, u"斐济语", nullptr, nullptr, u"fj", u"fj"},                      // Fijian
    {35, u"海地克里奥尔语", nullptr, u"ht", u"ht", u"ht"},                // Haitian Creole
    {36, u"希伯来语", nullptr, u"iw", u"he", u"he"},                      // Hebrew
    {37, u"印地语", nullptr, u"hi", u"hi", u"hi"},                        // Hindi
    {38, u"白苗语", nullptr, nullptr, u"mww", u"mww"},                    // Hmong Daw
    {39, u"斯瓦希里语", nullptr, u"sw", u"sw", u"sw"},                    // Swahili
    {40, u"克林贡语", nullptr, nullptr, u"tlh", u"tlh"},                  // Klingon
    {41, u"拉脱维亚语", nullptr, u"lv", u"lv", u"lv"},                    // Latvian
    {42, u"立陶宛语", nullptr, u"lt", u"lt", u"lt"},                      // Lithuanian
    {43, u"马来语", nullptr, u"ms", u"ms", u"ms"},                        // Malay
    {44, u"马耳他语", nullptr, u"mt", u"mt", u"mt"},                      // Maltese
    {45, u"挪威语", nullptr, u"no", u"no", u"nb"},                        // Norwegian
    {46, u"波斯语", nullptr, u"fa", u"fa", u"fa"},                        // Persian
    {47, u"克雷塔罗奥托米语", nullptr, nullptr, u"otq", u"otq"},          // Queretaro Otomi
    {48, u"塞尔维亚语-西里尔文", nullptr, nullptr, u"sr-Cyrl", nullptr},  // Serbian, Cyrillic script
    {49, u"塞尔维亚语-拉丁文", nullptr, nullptr, u"sr-Latn", nullptr},    // Serbian, Latin script
    {50, u"斯洛伐克语", nullptr, u"sk", u"sk", u"sk"},                    // Slovak
    {51, u"塔希提语", nullptr, nullptr, u"ty", u"ty"},                    // Tahitian
    {52, u"汤加语", nullptr, nullptr, u"to", u"to"},                      // Tongan
    {53, u"土耳其语", nullptr, u"tr", u"tr", u"tr"},                      // Turkish
    {54, u"乌克兰语", nullptr, u"uk", u"uk", u"uk"},                      // Ukrainian
    {55, u"乌尔都语", nullptr, u"ur", u"ur", u"ur"},                      // Urdu
    {56, u"威尔士语", nullptr, u"cy", u"cy", u"cy"},                      // Welsh
    {57, u"尤卡坦玛雅语", nullptr, nullptr, u"yua", u"yua"},              // Yucatec Maya
    {58, u"阿尔巴尼亚语", nullptr, u"sq", u"sq", nullptr},                // Albanian
    {59, u"阿姆哈拉语", nullptr, u"am", u"am", nullptr},                  // Amharic
    {60, u"亚美尼亚语", nullptr, u"hy", u"hy", nullptr},                  // Armenian
    {61, u"阿塞拜疆语", nullptr, u"az", u"az", nullptr},                  // Azerbaijani
    {62, u"孟加拉语", nullptr, u"bn", u"bn", u"bn"},                      // Bengali
    {63, u"巴斯克语", nullptr, u"eu", u"eu", nullptr},                    // Basque
    {64, u"白俄罗斯语", nullptr, u"be", u"be", nullptr},                  // Belarusian
    {65, u"宿务语", nullptr, u"ceb", u"ceb", nullptr},                    // Cebuano
    {66, u"科西嘉语", nullptr, u"co", u"co", nullptr},                    // Corsican
    {67, u"世界语", nullptr, u"eo", u"eo", nullptr},                      // Esperanto
    {68, u"菲律宾语", nullptr, u"tl", u"tl", u"fil"},                     // Filipino
    {69, u"弗里西语", nullptr, u"fy", u"fy", nullptr},                    // Frisian
    {70, u"加利西亚语", nullptr, u"gl", u"gl", nullptr},                  // Galician
    {71, u"格鲁吉亚语", nullptr, u"ka", u"ka", nullptr},                  // Georgian
    {72, u"古吉拉特语", nullptr, u"gu", u"gu", nullptr},                  // Gujarati
    {73, u"豪萨语", nullptr, u"ha", u"ha", nullptr},                      // Hausa
    {74, u"夏威夷语", nullptr, u"haw", u"haw", nullptr},                  // Hawaiian
    {75, u"冰岛语", nullptr, u"is", u"is", u"is"},                        // Icelandic
    {76, u"伊博语", nullptr, u"ig", u"ig", nullptr},                      // Igbo
    {77, u"爱尔兰语", nullptr, u"ga", u"ga", nullptr},                    // Irish
    {78, u"爪哇语", nullptr, u"jw", u"jw", nullptr},                      // Javanese
    {79, u"卡纳达语", nullptr, u"kn", u"kn", nullptr},                    // Kannada
    {80, u"哈萨克语", nullptr, u"kk", u"kk", nullptr},                    // Kazakh
    {81, u"高棉语", nullptr, u"km", u"km", nullptr},                      // Khmer
    {82, u"库尔德语", nullptr, u"ku", u"ku", nullptr},                    // Kurdish
    {83, u"柯尔克孜语", nullptr, u"ky", u"ky", nullptr},                  // Kyrgyz
    {84, u"老挝语", nullptr, u"lo", u"lo", nullptr},                      // Lao
    {85, u"拉丁语", nullptr, u"la", u"la", nullptr},                      // Latin
    {86, u"卢森堡语", nullptr, u"lb", u"lb", nullptr},                    // Luxembourgish
    {87, u"马其顿语", nullptr, u"mk", u"mk", nullptr},                    // Macedonian
    {88, u"马尔加什语", nullptr, u"mg", u"mg", u"mg"},                    // Malagasy
    {89, u"马拉雅拉姆语", nullptr, u"ml", u"ml", nullptr},                // Malayalam
    {90, u"毛利语", nullptr, u"mi", u"mi", nullptr},                      // Maori
    {91, u"马拉地语", nullptr, u"mr", u"mr", nullptr},                    // Marathi
    {92, u"蒙古语", nullptr, u"mn", u"mn", nullptr},                      // Mongolian
    {93, u"缅甸语", nullptr, u"my", u"my", nullptr},                      // Burmese
    {94, u"尼泊尔语", nullptr, u"ne", u"ne", nullptr},                    // Nepali
    {95, u"齐切瓦语", nullptr, u"ny", u"ny", nullptr},                    // Chichewa
    {96, u"普什图语", nullptr, u"ps", u"ps", nullptr},                    // Pashto
    {97, u"旁遮普语", nullptr, u"pa", u"pa", nullptr},                    // Punjabi
    {98, u"萨摩亚语", nullptr, u"sm", u"sm", u"sm"},                      // Samoan
    {99, u"苏格兰盖尔语", nullptr, u"gd", u"gd", nullptr},                // Scots Gaelic
    {100, u"塞索托语", nullptr, u"st", u"st", nullptr},                   // Sesotho
    {101, u"修纳语", nullptr, u"sn", u"sn", nullptr},                     // Shona
    {102, u"信德语", nullptr, u"sd", u"sd", nullptr},                     // Sindhi
    {103, u"僧伽罗语", nullptr, u"si", u"si", nullptr},                   // Sinhala
    {104, u"索马里语", nullptr, u"so", u"so", nullptr},                   // Somali
    {105, u"巽他语", nullptr, u"su", u"su", nullptr},                     // Sundanese
    {106, u"塔吉克语", nullptr, u"tg", u"tg", nullptr},                   // Tajik
    {107, u"泰米尔语", nullptr, u"ta", u"ta", u"ta"},                     // Tamil
    {108, u"泰卢固语", nullptr, u"te", u"te", u"te"},                     // Telugu
    {109, u"乌兹别克语", nullptr, u"uz", u"uz", nullptr},                 // Uzbek
    {110, u"科萨语", nullptr, u"xh", u"xh", nullptr},                     // Xhosa
    {111, u"意第绪语", nullptr, u"yi", u"yi", nullptr},                   // Yiddish
    {112, u"约鲁巴语", nullptr, u"yo", u"yo", nullptr},                   // Yoruba
    {113, u"祖鲁语", nullptr, u"zu", u"zu", nullptr},                     // Zulu
    {114, u"苗语", nullptr, u"hmn", nullptr, nullptr},                    // Hmong
    {115, u"塞尔维亚语", nullptr, u"sr", nullptr, u"sr-Cyrl"},            // Serbian
}};

// Each engine's rows, in the order of its language list.
constexpr TranslateLanguageId kBaiduOrder[] = {0,  1,  5,  3,  2,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
// After auto, simplified Chinese, traditional Chinese and English, the ids follow the English
// names alphabetically: Afrikaans 30, Albanian 58, Amharic 59, Arabic 11, Armenian 60. No id may
// appear twice, since the table build relies on initWithKeysAndObjects, which yields nothing when
// a key repeats.
constexpr TranslateLanguageId kGoogleOrder[] = {
    0,  1,  2,   5,  30,  58, 59, 11,  60,  61,  63, 64, 62, 31, 19,  32, 65,  95,  66,  33,  23,
    21, 17, 67,  20, 68,  22, 8,  69,  70,  71,  14, 16, 72, 35, 73,  74, 36,  37,  114, 27,  75,
    76, 29, 77,  15, 6,   78, 79, 80,  81,  7,   82, 83, 84, 85, 41,  42, 86,  87,  88,  43,  89,
    44, 90, 91,  92, 93,  94, 45, 96,  46,  18,  13, 97, 24, 12, 98,  99, 115, 100, 101, 102, 103,
    50, 25, 104, 9,  105, 39, 26, 106, 107, 108, 10, 53, 54, 55, 109, 28, 56,  110, 111, 112, 113};
// Youdao's list starts with auto, simplified Chinese, English and Cantonese. Ids whose Youdao code
// is nullptr in kSummary, such as 2, 4 and 25, are absent. The codes themselves, such as "zh-CHS"
// for id 1, come from the summary, not from here.
constexpr TranslateLanguageId kYoudaoOrder[] = {
    0,  1,  5,  3,  6,  7,   8,   9,   13,  15,  12,  28,  14,  11,  29,  30,  31,  19,  32, 33, 23, 21, 17,
    20, 34, 22, 16, 35, 36,  37,  38,  27,  39,  40,  41,  42,  43,  44,  45,  46,  18,  47, 24, 48, 49, 50,
    26, 51, 10, 52, 53, 54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67, 68, 69, 70, 71,
    72, 73, 74, 75, 76, 77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  90,  89, 91, 92, 93, 94,
    95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
// The first four ids match Google's; the rest are not sorted by id, and the built table keeps
// exactly this sequence as its order.
constexpr TranslateLanguageId kMicrosoftOrder[] = {
    0,  1,  2,  5,  11, 20, 19, 18, 21, 14, 12,  8,  22, 7,   17,  23, 13, 6,  26, 25, 10,
    9,  16, 27, 15, 28, 3,  24, 30, 62, 31, 32,  33, 34, 68,  35,  36, 37, 38, 75, 29, 39,
    40, 41, 42, 88, 43, 44, 45, 46, 47, 98, 115, 50, 51, 107, 108, 52, 53, 54, 55, 56, 57};

// Copies a row's UTF-16 text, read up to its terminator, into a new QString; every text in
// kSummary is a terminated literal.
QString textOf(const char16_t* text) {
    return QString::fromUtf16(text);
}
}  // namespace

// A view over the static array, valid for the whole run; copying the span copies no rows.
std::span<const LanguageSummaryRow> languageSummaryRows() {
    return kSummary;
}

// Picks the fixed order for the engine; the returned span views a static array, so it never
// dangles.
std::span<const TranslateLanguageId> engineRowOrder(LanguageColumn column) {
    switch (column) {
        case LanguageColumn::Baidu:
            return kBaiduOrder;
        case LanguageColumn::Google:
            return kGoogleOrder;
        case LanguageColumn::Youdao:
            return kYoudaoOrder;
        case LanguageColumn::Microsoft:
            return kMicrosoftOrder;
    }
    // A value outside the four enumerators matches no case and yields an empty span, so
    // engineLanguageTable gives an empty table for it.
    return {};
}

// nullptr means the engine lacks the language, while an empty text is still a real code, as for
// Baidu's automatic detection. A value outside the enumerators also yields nullptr.
const char16_t* LanguageSummaryRow::code(LanguageColumn column) const {
    switch (column) {
        case LanguageColumn::Baidu:
            return baidu;
        case LanguageColumn::Google:
            return google;
        case LanguageColumn::Youdao:
            return youdao;
        case LanguageColumn::Microsoft:
            return microsoft;
    }
    return nullptr;
}

// Example for Youdao: the order begins 0, 1, 5, so the pairs begin (0, "auto"), (1, "zh-CHS"), (5,
// "en"). The table keeps that sequence for sortedKeys, keyAtIndex and ordered walks.
LanguageTable engineLanguageTable(LanguageColumn column) {
    QList<std::pair<TranslateLanguageId, QString>> pairs;
    for (const TranslateLanguageId id : engineRowOrder(column)) {
        // kSummary.at(id) relies on row i holding id i; an id past the last row makes
        // std::array::at throw std::out_of_range.
        pairs.append({id, textOf(kSummary.at(id).code(column))});
    }
    // The fixed orders name each id once, so the table is always built.
    return std::move(*LanguageTable::initWithKeysAndObjects(pairs));
}

// Maps an id to its name, as written in kSummary, through a hash filled from the rows on the first
// call.
QString languageDisplayName(TranslateLanguageId id) {
    // Built once, even when first asked from two threads at once.
    static const QHash<TranslateLanguageId, QString> names = [] {
        QHash<TranslateLanguageId, QString> table;
        // Every row goes in, auto included, keyed by the row's own id field, which matches its
        // index.
        for (const LanguageSummaryRow& row : kSummary) {
            table.insert(row.id, textOf(row.displayName));
        }
        return table;
    }();
    // An id with no row yields a null QString, since QHash::value returns a default-constructed
    // value for a missing key.
    return names.value(id);
}

}  // namespace sorvel
