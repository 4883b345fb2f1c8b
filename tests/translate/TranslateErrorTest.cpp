/*
 * Checks how TranslateError::errorWithType builds an error from a kind number and a message: the
 * description is the kind's text, followed by ": " and the message when there is one, while an
 * unknown kind such as 7 gives the message alone or a fallback text. The code, domain and
 * one-entry user info come from the same call.
 */
#include "translate/engines/TranslateError.h"

#include <gtest/gtest.h>

using sorvel::TranslateError;

TEST(TranslateError, DescriptionJoinsKindTextAndMessage) {
    struct Case {
        quint64 kind;
        QString message;
        QString description;
    };
    const Case cases[] = {
        {0, "翻译的文本为空", "参数异常: 翻译的文本为空"},
        {1, "", "请求异常"},
        {2, "x", "接口异常: x"},
        {3, "有道翻译不支持获取该语言音频", "不支持的语言: 有道翻译不支持获取该语言音频"},
        {3, QString(), "不支持的语言"},
        {7, "only the message", "only the message"},
        {7, "", "未知错误"},
        {7, QString(), "未知错误"},
    };
    for (const Case& c : cases) {
        const TranslateError error = TranslateError::errorWithType(c.kind, c.message);
        EXPECT_EQ(error.localizedDescription(), c.description) << c.kind;
        EXPECT_EQ(error.code(), c.kind);
        EXPECT_EQ(error.domain(), TranslateError::kDomain);
        EXPECT_EQ(error.userInfo().size(), 1);
    }
}

TEST(TranslateError, NotImplementedTextIsVerbatimAndTheRequestIsKept) {
    const QString text = TranslateError::kindText(4);
    // Kind 4's long text is checked by its length and both ends rather than whole; kind 5 has
    // none.
    EXPECT_EQ(text.size(), 102);
    EXPECT_TRUE(text.startsWith(
        "实现接口请求相关代码已删除，如需使用，请自行根据各大服务商开发平台的API文档实现。\n\n实现"));
    EXPECT_TRUE(text.endsWith("菜单栏图标等等功能的代码都是正常保留的，可在工程中查阅。"));
    EXPECT_EQ(TranslateError::errorWithType(4).localizedDescription(), text);
    EXPECT_TRUE(TranslateError::kindText(5).isEmpty());

    // Passing a request adds a second user-info entry, kept under kRequestKey.
    const TranslateError error = TranslateError::errorWithType(1, "m", QVariantMap{{"q", "hello"}});
    EXPECT_EQ(error.userInfo().size(), 2);
    EXPECT_EQ(error.userInfo().value(TranslateError::kRequestKey).toMap().value("q"), "hello");
}
