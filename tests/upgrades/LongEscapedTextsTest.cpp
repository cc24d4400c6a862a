// Texts that the escape pass makes longer than their column: an old file
// (upgrade 14) and a current one of an old export version (the alignment).

#include "UpgradeTestBase.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// One text to plant: the row and column it goes to, the name the listing must give it, and the
// width it will exceed. The pointers refer to string literals, which live as long as the program;
// only the text is owned.
struct LongText
{
    const char16_t *table;
    const char16_t *column;
    const char16_t *row;  // the row's condition
    const char16_t *name; // the listing's name, "%1" for the row's key
    const char16_t *key;  // the key column, or nullptr
    // The column's width in characters: the raw text fits it, the escaped one does not.
    int size;
    QString text;
};

// Each 1 to 4 characters short of its column, holding "&", "<" or ">".
std::vector<LongText> longTexts()
{
    // 251 letters and "&" make 252 characters, which fit 255; escaped, "&" takes five characters
    // and the text 256. The others grow from 254 to 257, from 251 to 258 and, against a width of
    // 100, from 98 to 101. The two Locations entries need different rows, the first and the last
    // by rowid, or the second text would overwrite the first.
    return {
        {u"Objects", u"objdesc", u"rowid = (SELECT min(rowid) FROM Objects)", u"Objects, object %1, Description", u"objnum",
         255, QString(251, u'o') + u'&'},
        {u"Locations", u"locshortdesc", u"rowid = (SELECT min(rowid) FROM Locations)",
         u"Locations, location %1, Short Description", u"locnum", 255, QString(253, u'l') + u'<'},
        {u"Locations", u"locshortdesc", u"rowid = (SELECT max(rowid) FROM Locations)",
         u"Locations, location %1, Short Description", u"locnum", 255, QString(249, u'm') + u"&>"_s},
        {u"Adventure", u"author", u"1", u"Adventure Settings, 'About' Settings page, Author", nullptr, 100, QString(97, u'w') + u'>'},
    };
}

QString escaped(QString text)
{
    // "&" has to go first: replaced last, it would also hit the entities just written and turn "<"
    // into "&amp;lt;".
    return text.replace(u"&"_s, u"&amp;"_s).replace(u"<"_s, u"&lt;"_s).replace(u">"_s, u"&gt;"_s);
}

class LongEscapedTexts : public UpgradeTest
{
protected:
    // Writes the texts past every check; the names the listing gives them.
    static QStringList writeTexts(const QString &path, const std::vector<LongText> &texts)
    {
        // Local to this function, so the test's own connection is gone before the caller opens the
        // file through the program.
        Connection c;
        OpenOwn(c, path);
        QStringList names;
        for (const LongText &t : texts) {
            const QString where = QString::fromUtf16(t.row);
            c.execute(u"UPDATE "_s + QString::fromUtf16(t.table) + u" SET "_s + QString::fromUtf16(t.column)
                          + u" = ? WHERE "_s + where,
                      {t.text});
            // The same condition still finds the row, since the update changes neither its rowid
            // nor its key column. Adventure has no key and its name no "%1", so arg() is skipped
            // there.
            const QString key = t.key ? c.scalar(u"SELECT "_s + QString::fromUtf16(t.key) + u" FROM "_s
                                                 + QString::fromUtf16(t.table) + u" WHERE "_s + where)
                                            .toString()
                                      : QString();
            names << (t.key ? QString::fromUtf16(t.name).arg(key) : QString::fromUtf16(t.name));
        }
        return names;
    }

    static QString statusText()
    {
        QString text;
        for (const auto &shown : windows().statusShown)
            text += shown.title + u'\n' + shown.text + u'\n';
        return text;
    }

    // Opens the file: it opens, each text is whole, and the open names it
    // with its length; the next open lists it in "Description Errors".
    void expectKeptAndNamed(const QString &path, const std::vector<LongText> &texts, const QStringList &names)
    {
        windows().statusShown.clear();
        ASSERT_NO_THROW(open(path));
        for (size_t i = 0; i < texts.size(); ++i) {
            const LongText &t = texts[i];
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            const QString whole = escaped(t.text);
            // Guards the test data: a text that still fits once escaped would prove nothing about
            // long ones.
            ASSERT_GT(whole.size(), t.size);
            EXPECT_EQ(scalar(u"SELECT "_s + QString::fromUtf16(t.column) + u" FROM "_s + QString::fromUtf16(t.table)
                             + u" WHERE "_s + QString::fromUtf16(t.row))
                          .toString(),
                      whole);
            // For the first text this reads "(256 characters for 255)": the length after escaping,
            // against the column's width.
            const QString length = u"("_s + QString::number(whole.size()) + u" characters for "_s
                                   + QString::number(t.size) + u')';
            EXPECT_TRUE(statusText().contains(names[qsizetype(i)])) << statusText().toStdString();
            EXPECT_TRUE(statusText().contains(length)) << statusText().toStdString();
        }
        CloseDatabase();
        // Emptied again so that front() below is the first window of the second open, not one left
        // from the first.
        windows().statusShown.clear();
        ASSERT_NO_THROW(open(path));
        ASSERT_FALSE(windows().statusShown.empty());
        EXPECT_EQ(windows().statusShown.front().title, u"Description Errors"_s);
        // The names were built in writeTexts with each row's key filled in, so a listing that
        // names another row fails here.
        for (const QString &name : names)
            EXPECT_TRUE(windows().statusShown.front().text.contains(name + u" ("_s)) << statusText().toStdString();
        EXPECT_TRUE(windows().statusShown.front().text.contains(u"7. A text longer than its box stores"_s));
    }
};

TEST_F(LongEscapedTexts, Upgrade14KeepsThemWholeAndTheOpenNamesThem)
{
    const QString path = fixture({14});
    const QStringList names = writeTexts(path, longTexts());
    expectKeptAndNamed(path, longTexts(), names);
}

TEST_F(LongEscapedTexts, TheAlignmentOfAnOldExportVersionKeepsThemWholeAndNamesThem)
{
    const QString path = fixture({});
    const QStringList names = writeTexts(path, longTexts());
    {
        Connection c;
        OpenOwn(c, path);
        // This fixture lacks no upgrade; only the old version and date stored in the file give the
        // open a reason to align it. The block ends the connection before that open.
        c.execute(u"UPDATE System SET SysExportVersion = '2.0.9', SysIniDate = '2001-02-03 04:05:06'"_s);
    }
    expectKeptAndNamed(path, longTexts(), names);
}

} // namespace
