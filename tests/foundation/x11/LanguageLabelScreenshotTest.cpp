#include "foundation/LanguageManger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QTest>

using sorvel::LanguageManger;

namespace {

constexpr int kPixelSize = 28;

QFont testFont() {
    QFont font;
    font.setPixelSize(kPixelSize);
    return font;
}

// One character drawn alone in the label font, so that glyphs can be told from the missing-glyph box.
QImage drawCharacter(const QString& character) {
    QImage image(kPixelSize * 2, kPixelSize * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, character);
    painter.end();
    return image;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++inked;
            }
        }
    }
    return inked;
}

QImage grabLabel(const QString& text) {
    QLabel label(text);
    label.setFont(testFont());
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setContentsMargins(8, 8, 8, 8);
    label.adjustSize();
    label.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&label));
    return label.grab().toImage();
}

}  // namespace

// Each interface language's titles on a real X server: every character has a glyph of its own (a CJK font is
// installed), none is drawn as the missing-glyph box. The screenshots are kept in
// <build>/tests/screenshots/foundation/ for a look by eye.
TEST(LanguageLabelScreenshot, EveryInterfaceLanguageRendersItsGlyphs) {
    // Two private-use characters that no font has: they must look alike, or the tofu reference means nothing.
    const QImage missing = drawCharacter(QString(QChar(0xE000)));
    ASSERT_EQ(missing, drawCharacter(QString(QChar(0xE001))));

    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots/foundation";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QVariantList table = LanguageManger::getUILanguageDicList();
    for (int row = 0; row < table.size(); ++row) {
        const QString code = table.at(row).toMap().value("code").toString();
        LanguageManger::sharedLanguageManger()->setUiLanguageIndex(static_cast<uint>(row));
        const QString text = LanguageManger::sharedLanguageManger()->uiLanguageArray().join(" · ");

        const QImage shot = grabLabel(text);
        ASSERT_FALSE(shot.isNull()) << qPrintable(code);
        EXPECT_TRUE(shot.save(folder + "/label-" + code + ".png")) << qPrintable(folder);
        EXPECT_GT(inkedPixels(shot), text.size() * 10) << qPrintable(code) << ": the label is blank";

        QSet<QChar> checked;
        for (const QChar character : text) {
            if (character.isSpace() || checked.contains(character)) {
                continue;
            }
            checked.insert(character);
            const QImage glyph = drawCharacter(QString(character));
            EXPECT_GT(inkedPixels(glyph), 0)
                << qPrintable(code) << ": blank " << qPrintable(QString(character));
            EXPECT_NE(glyph, missing)
                << qPrintable(code) << ": no glyph for " << qPrintable(QString(character));
        }
    }
}
