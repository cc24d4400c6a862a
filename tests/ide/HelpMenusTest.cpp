// The help pages name menu commands as "Menu > Command"; each one named is
// a command of that menu in the program's real window: the authoring
// window's menus (class "menu") and the player's (class "player-menu").
#include "TestSupport.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/IdeMenus.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

QString helpFolder()
{
    return QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help");
}

QString readPage(const QString &name)
{
    QFile file(QDir(helpFolder()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString decoded(QString text)
{
    return text.replace(u"&gt;"_s, u">"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&amp;"_s, u"&"_s).simplified();
}

// A caption as the help names it: without the access key, the table name
// the window puts in place of "<>", and the dots of a command that asks.
QString named(const QString &caption)
{
    QString text = ide::MenuTextPlain(caption);
    text.remove(u"<>"_s);
    if (text.endsWith(u"..."_s))
        text.chop(3);
    return text.simplified();
}

// The command `path` ("File > Print") names, or an empty text when the menu
// bar has it; otherwise what is missing.
QString missing(const QMenuBar *bar, const QStringList &path)
{
    QList<QAction *> actions = bar->actions();
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction *found = nullptr;
        for (QAction *a : actions)
            if (!a->isSeparator() && named(a->text()) == path[i])
                found = a;
        if (!found)
            return u"no \""_s + path[i] + u"\" in "_s + (i == 0 ? u"the menu bar"_s : path.mid(0, i).join(u" > "_s));
        if (i + 1 < path.size()) {
            if (!found->menu())
                return path.mid(0, i + 1).join(u" > "_s) + u" is no menu"_s;
            actions = found->menu()->actions();
        }
    }
    return {};
}

} // namespace

TEST(HelpMenus, EveryMenuCommandTheHelpNamesIsUnderTheMenuItNames)
{
    ide::frmOrvIDEMain ide;
    engine::frmOrvEngMain player;
    const QMenuBar *bars[] = {ide.menuBar(), player.menuBar()};
    static const QRegularExpression marked(u"<span class=\"(menu|player-menu)\">(.*?)</span>"_s,
                                           QRegularExpression::DotMatchesEverythingOption);
    // A menu path written without its mark would go unchecked.
    static const QRegularExpression unmarked(u"\\b(File|Edit|View|Tools|Help)\\s*&gt;"_s);
    const QStringList pages = QDir(helpFolder()).entryList({u"*.html"_s}, QDir::Files);
    ASSERT_GT(pages.size(), 20);
    int checked = 0;
    for (const QString &page : pages) {
        const QString html = readPage(page);
        const std::string name = page.toStdString();
        ASSERT_FALSE(html.isEmpty()) << name;
        QString rest = html;
        for (auto it = marked.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rest.replace(m.captured(0), QString());
            const QStringList path = decoded(m.captured(2)).split(u" > "_s);
            EXPECT_GE(path.size(), 2) << name << ": " << m.captured(2).toStdString();
            const QString why = missing(bars[m.captured(1) == u"menu"_s ? 0 : 1], path);
            EXPECT_TRUE(why.isEmpty()) << name << ": " << path.join(u" > "_s).toStdString() << ": " << why.toStdString();
            ++checked;
        }
        const QRegularExpressionMatch loose = unmarked.match(rest);
        EXPECT_FALSE(loose.hasMatch())
            << name << ": a menu path without its mark near \""
            << rest.mid(std::max(qsizetype(0), loose.capturedStart() - 40), 80).toStdString() << '"';
    }
    EXPECT_GE(checked, 15);
}


// The main window's page names every command of its File, Edit, Tools and
// Help menus as the menu bar holds it, so a command added to a menu is a
// command the page tells of.
TEST(HelpMenus, TheMainWindowPageNamesEveryCommandOfItsMenus)
{
    ide::frmOrvIDEMain ide;
    const QString page = decoded(readPage(u"ide.html"_s));
    ASSERT_FALSE(page.isEmpty());
    QStringList told;
    for (QAction *menu : ide.menuBar()->actions()) {
        const QString title = named(menu->text());
        if (!menu->menu() || !QStringList{u"File"_s, u"Edit"_s, u"Tools"_s, u"Help"_s}.contains(title))
            continue;
        for (const ide::MenuEntryDef &entry : ide::IdeMenuEntries()) {
            // The entries of this menu by their captions (the recent files and
            // separators have none of their own).
            if (entry.name == u"-"_s || named(entry.caption) == QString())
                continue;
            bool inMenu = false;
            for (QAction *a : menu->menu()->actions())
                inMenu = inMenu || a->objectName() == entry.name;
            if (!inMenu)
                continue;
            const QString path = title + u" > "_s + named(entry.caption);
            told << path;
            EXPECT_TRUE(page.contains(path)) << path.toStdString();
        }
    }
    EXPECT_TRUE(told.contains(u"Tools > Walkthroughs"_s)) << told.join(u", "_s).toStdString();
    EXPECT_GE(told.size(), 20);
}
