/*
 * Tests two classes. XdgApplicationCatalog lists menu applications from desktop entries under the
 * user's data folder and the folders in XDG_DATA_DIRS, and starts them. DesktopEntryFile parses
 * one entry and turns its Exec line into an argument list. The fixture points XDG_DATA_DIRS at two
 * fresh folders, first before second, and sets LC_ALL to C so names come out unlocalized until a
 * test changes it. Catalog tests write entries and icons, then check which entries survive, which
 * file wins for an id, which icon size is chosen and how a launch splits arguments.
 */
#include "platform/linux/DesktopEntryFile.h"
#include "platform/linux/XdgApplicationCatalog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace sorvel;

namespace {

// Temporary XDG data folders: the user's own ($XDG_DATA_HOME) and two system folders in $XDG_DATA_DIRS.
class XdgApplicationCatalogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = test::TestEnvironment::home();
        userDir = qEnvironmentVariable("XDG_DATA_HOME");
        firstDir = root + "/system-a";
        secondDir = root + "/system-b";
        qputenv("XDG_DATA_DIRS", (firstDir + ":" + secondDir).toUtf8());
        qputenv("LC_ALL", "C");
    }

    // Icons are square, so the width read back later is the size written here. ASSERT only returns
    // from this helper, not from the test.
    void writeIcon(const QString& path, int size) {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path));
    }

    QString root, userDir, firstDir, secondDir;
};

TEST_F(XdgApplicationCatalogTest, ListsTheMenuApplicationsWithNamesAndIcons) {
    // The Name in the [Desktop Action New] group must not replace the entry's own Name.
    test::writeFile(firstDir + "/applications/editor.desktop",
                    "# an editor\n[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
                    "Name[zh_CN]=编辑器\nName[sr@latin]=Urednik\nExec=editor %F\nIcon=sorvel-editor\n"
                    "[Desktop Action New]\nName=Shadow\n");
    writeIcon(secondDir + "/icons/hicolor/32x32/apps/sorvel-editor.png", 32);
    writeIcon(secondDir + "/icons/hicolor/96x96/apps/sorvel-editor.png", 96);
    writeIcon(secondDir + "/icons/hicolor/256x256/apps/sorvel-editor.png", 256);
    // An entry in a sub-folder has the id "tools-viewer.desktop" and hides the same id further down.
    test::writeFile(
        firstDir + "/applications/tools/viewer.desktop",
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nIcon=" + root.toUtf8() + "/v.png\n");
    writeIcon(root + "/v.png", 20);
    test::writeFile(secondDir + "/applications/tools-viewer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Shadowed viewer\nExec=viewer\n");
    // The user's own hidden copy removes the system's calculator.
    test::writeFile(userDir + "/applications/calc.desktop",
                    "[Desktop Entry]\nType=Application\nName=Calc\nHidden=true\n");
    test::writeFile(secondDir + "/applications/calc.desktop",
                    "[Desktop Entry]\nType=Application\nName=Calc\nExec=calc\n");
    test::writeFile(secondDir + "/applications/paint.desktop",
                    "[Desktop Entry]\nType=Application\nName=Paint\nExec=paint\nIcon=paint\n");
    writeIcon(secondDir + "/pixmaps/paint.png", 48);
    // Each of these is expected to be left out: hidden from display, run in a terminal, not an
    // application, a TryExec that doesn't exist, no Name, no [Desktop Entry] group, an unclosed
    // quote or an unknown field code in Exec, and a binary file. The binary's explicit length of
    // 20 keeps its zero bytes.
    const QList<QPair<QString, QByteArray>> leftOut{
        {"nodisplay", "[Desktop Entry]\nType=Application\nName=Helper\nExec=helper\nNoDisplay=true\n"},
        {"terminal", "[Desktop Entry]\nType=Application\nName=Top\nExec=top\nTerminal=true\n"},
        {"link", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"},
        {"tryexec", "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nTryExec=/nonexistent/gone\n"},
        {"noname", "[Desktop Entry]\nType=Application\nExec=anon\n"},
        {"nogroup", "Type=Application\nName=Loose\nExec=loose\n"},
        {"badexec", "[Desktop Entry]\nType=Application\nName=Quote\nExec=prog \"unclosed\n"},
        {"badcode", "[Desktop Entry]\nType=Application\nName=Code\nExec=prog %z\n"},
        {"binary", QByteArray("\x7f"
                              "ELF\0\0[Desktop Entry\xff\xfe\n=\n[",
                              20)},
    };
    for (const auto& [name, content] : leftOut) {
        test::writeFile(firstDir + "/applications/" + name + ".desktop", content);
    }

    XdgApplicationCatalog catalog;
    const QList<InstalledApplication> apps = catalog.installedApplications(true);
    QStringList names;
    for (const InstalledApplication& app : apps) {
        names << app.name;
    }
    // Calc is missing because the user's Hidden copy shares its id. The second viewer is missing
    // because the sub-folder entry, earlier in the search order, has the same id. The expected
    // list is in name order.
    ASSERT_EQ(names, (QStringList{"Editor", "Paint", "Viewer"}));
    EXPECT_EQ(apps[0].entryPath, firstDir + "/applications/editor.desktop");
    EXPECT_EQ(apps[0].icon.width(), 96) << "the smallest theme size at or above 64 pixels";
    EXPECT_EQ(apps[1].icon.width(), 48) << "from pixmaps/";
    EXPECT_EQ(apps[2].entryPath, firstDir + "/applications/tools/viewer.desktop");
    EXPECT_EQ(apps[2].icon.width(), 20) << "an absolute icon path";
    // Passing false skips icon loading, so even an entry with an icon gets a null image.
    EXPECT_TRUE(catalog.installedApplications(false)[0].icon.isNull());

    // An exact language and country match wins, and the encoding is ignored. A country with no
    // entry falls back to the language alone, and a modifier is kept when the country is dropped.
    // With no match, the plain Name is used.
    const QList<QPair<const char*, QString>> locales{{"zh_CN.UTF-8", "编辑器"},
                                                     {"de_AT.UTF-8@euro", "Bearbeiter"},
                                                     {"sr_RS@latin", "Urednik"},
                                                     {"fr_FR", "Editor"}};
    for (const auto& [locale, name] : locales) {
        qputenv("LC_ALL", locale);
        bool found = false;
        for (const InstalledApplication& app : catalog.installedApplications(false)) {
            found = found || (app.entryPath.endsWith("/editor.desktop") && app.name == name);
        }
        EXPECT_TRUE(found) << locale;
    }
}

TEST_F(XdgApplicationCatalogTest, StartsTheEntryProgramWithoutAShell) {
    const QString out = root + "/out";
    QDir().mkpath(out);
    // After the string escapes, Exec reads: touch "<out>/with space" <out>/semi;colon|pipe %U "<out>/100%%"
    test::writeFile(firstDir + "/applications/maker.desktop",
                    "[Desktop Entry]\nType=Application\nName=Maker\nExec=touch \"" + out.toUtf8() +
                        "/with\\sspace\" " + out.toUtf8() + "/semi;colon|pipe %U \"" + out.toUtf8() +
                        "/100%%\"\n");
    test::writeFile(firstDir + "/applications/missing.desktop",
                    "[Desktop Entry]\nType=Application\nName=Missing\nExec=sorvel-no-such-program\n");

    XdgApplicationCatalog catalog;
    ASSERT_TRUE(catalog.launchApplication(firstDir + "/applications/maker.desktop"));
    const QStringList expected{"100%", "semi;colon|pipe", "with space"};
    // Files may appear only after launchApplication returns, so the test polls for up to ten
    // seconds. The name-sorted listing must then hold just the three names.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(out).entryList(QDir::Files).size() >= 3; }, 10000));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);

    // launchApplication returns false both for an Exec naming no installed program and for an
    // entry path that doesn't exist.
    EXPECT_FALSE(catalog.launchApplication(firstDir + "/applications/missing.desktop"));
    EXPECT_FALSE(catalog.launchApplication(firstDir + "/applications/none.desktop"));
}

TEST(DesktopEntryFile, ReadsTheEntryGroupWithItsEscapes) {
    const DesktopEntryFile file = DesktopEntryFile::parse(
        "[Other]\nName=Not this\n[Desktop Entry]\n  Name = First  \nName=Second\nComment=a\\sb\\nc\\\\d\\qe\n"
        "#Hidden=true\nNoDisplay=True\nTerminal=true\n");
    EXPECT_TRUE(file.isEntry());
    EXPECT_EQ(file.value("Name"), "First");
    EXPECT_EQ(file.value("Comment"), "a b\nc\\d\\qe");
    EXPECT_FALSE(file.value("Hidden"));
    EXPECT_FALSE(file.boolean("NoDisplay")) << "only \"true\" is true";
    EXPECT_TRUE(file.boolean("Terminal"));
    EXPECT_FALSE(DesktopEntryFile::parse("Name=x\n").isEntry());
    // A file over kMaxBytes is rejected outright, even though it holds only newlines.
    EXPECT_FALSE(DesktopEntryFile::parse(QByteArray(DesktopEntryFile::kMaxBytes + 1, '\n')).isEntry());
}

TEST(DesktopEntryFile, SplitsExecIntoArgumentsAndExpandsFieldCodes) {
    struct Case {
        QString exec;
        QString icon;
        std::optional<QStringList> arguments;
    };
    const std::vector<Case> cases{
        {"prog  a\tb", "", QStringList{"prog", "a", "b"}},
        {R"(prog "a b" "" "q\"uote" "back\\slash" "\$HOME")", "",
         QStringList{"prog", "a b", "", "q\"uote", "back\\slash", "$HOME"}},
        {"prog %f %F %u %U %d %D %n %N %v %m", "", QStringList{"prog"}},
        {"prog %i --x", "icon-name", QStringList{"prog", "--icon", "icon-name", "--x"}},
        {"prog %i", "", QStringList{"prog"}},
        {"prog --name=%c %k 100%%", "", QStringList{"prog", "--name=My App", "/apps/my.desktop", "100%"}},
        {"prog $(rm -rf x);ls", "", QStringList{"prog", "$(rm", "-rf", "x);ls"}},
        {"prog %z", "", std::nullopt},
        {"prog 100%", "", std::nullopt},
        {"prog \"open", "", std::nullopt},
        {"%U", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntryFile::execArguments(c.exec, c.icon, "My App", "/apps/my.desktop"), c.arguments)
            << qPrintable(c.exec);
    }
}

}  // namespace
