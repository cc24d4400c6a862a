// The vocabulary editor driven as the author drives it: the word cut to the
// adventure type, the number proposals, the range and duplicate checks with
// their exact messages, and what Update and Exit add.

#include "EntryEditorFixture.h"

#include "editors/VocabularyEntry.h"
#include "editors/ui/frmOrvVocabulary.h"
#include "core/gui/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

class VocabularyWindow : public test::EntryEditorWindow
{
protected:
    int nextIndex() { return scalar(u"SELECT max(vocindex) + 1 FROM vocabulary"_s).toInt(); }
    int words() { return scalar(u"SELECT count(*) FROM vocabulary"_s).toInt(); }
    void addWord(const QString &word, int number, int type)
    {
        db().execute(u"INSERT INTO vocabulary (vocindex, word, vocnum, voctypen, voctype) VALUES (?,?,?,?,?)"_s,
                     {nextIndex(), word, number, type, WordTypeName(type)});
    }
    void startAdd()
    {
        index = nextIndex();
        core::coreState().CurrentRecord = index;
        core::CloseDatabase();
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static void choose(frmOrvVocabulary &w, int type)
    {
        QRadioButton *option = w.optType[size_t(type)];
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    QVariant stored(const QString &field)
    {
        return scalar(u"SELECT "_s + field + u" FROM vocabulary WHERE vocindex=?"_s, {index});
    }
    int index = 0;
};

// A word its type reads fewer letters of is said before Update, as typed
// (the box keeps the author's letters), and stored cut; the Orvix type reads
// as many letters as the vocabulary holds, so a longer word is refused where
// it is typed, naming the box, and nothing is stored until it fits.
TEST_F(VocabularyWindow, AWordIsCutToTheAdventureTypeOnlyAfterSayingSo)
{
    struct Case
    {
        QString type;
        QString typed;
        QString kept;
        QString note;
    };
    const QString thirty = u"abcdefghijklmnopqrstuvwxyzabcd"_s;
    for (const Case &c :
         {Case{u"ORV"_s, u"lantern"_s, u"LANTE"_s, u"LANTERN is stored as LANTE: ORV words are five letters"_s},
          Case{u"Brenn"_s, u"lantern"_s, u"LANT"_s, u"LANTERN is stored as LANT: Brenn words are four letters"_s},
          Case{u"Orvix"_s, thirty + u"e"_s, thirty.toUpper(), QString()},
          Case{u"ORV"_s, u"rope"_s, u"ROPE"_s, QString()}}) {
        SCOPED_TRACE(c.type.toStdString() + " " + c.typed.toStdString());
        create(c.type);
        startAdd();
        const int before = words();
        frmOrvVocabulary w;
        open(w);
        EXPECT_EQ(w.windowTitle(), u"Vocabulary Table Editor"_s);
        EXPECT_EQ(w.lblVocIndex->text(), QString::number(index));
        EXPECT_TRUE(w.lblStoredAs->isHidden());
        type(w.txtWord, c.typed);
        EXPECT_EQ(w.txtWord->text(), c.typed.toUpper()); // typed as capitals
        EXPECT_EQ(w.lblStoredAs->text(), c.note);
        EXPECT_EQ(w.lblStoredAs->isVisible(), !c.note.isEmpty());
        if (c.typed.size() > 30) {
            // Refused as the box is left, which keeps the focus and the word.
            test::prompts().expectMessage(u"Word: A maximum of 30 characters is allowed.\r\nYou have 31"_s);
            QTest::keyClick(w.txtWord, Qt::Key_Tab);
            QApplication::processEvents();
            test::prompts().verifyAllMet();
            EXPECT_TRUE(w.txtWord->hasFocus());
            EXPECT_EQ(w.txtWord->text(), c.typed.toUpper());
            w.txtWord->end(false);
            QTest::keyClick(w.txtWord, Qt::Key_Backspace);
        }
        if (c.type == u"Brenn"_s) {
            EXPECT_TRUE(w.Frame1->isHidden());
            EXPECT_TRUE(w.Label4->text().startsWith(u"Words < 14 are direction words."_s));
        } else {
            choose(w, 2);
            EXPECT_TRUE(w.Label4->text().startsWith(u"Nouns and verbs < 14 are direction words."_s));
            EXPECT_TRUE(w.Label4->text().endsWith(u"Nouns > 49 can be referred to as 'IT'."_s));
        }
        // Never cut on leaving the box.
        EXPECT_EQ(w.txtWord->text(), c.typed.size() > 30 ? c.kept : c.typed.toUpper());
        type(w.txtWordNum, u"150"_s);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(words(), before + 1);
        EXPECT_EQ(stored(u"word"_s).toString(), c.kept);
        EXPECT_EQ(stored(u"vocnum"_s).toInt(), 150);
        EXPECT_EQ(stored(u"voctypen"_s).toInt(), 2);
        EXPECT_EQ(stored(u"voctype"_s).toString(), u"Noun"_s);
        core::CloseDatabase();
    }
}

// A Brenn word's type is fixed, and the number is proposed as the editor
// opens: the one after the highest of every word, as a word is its number
// under the Brenn rules whatever its type.
TEST_F(VocabularyWindow, BrennProposesTheNextNumberAsItOpens)
{
    create(u"Brenn"_s);
    const int highest = scalar(u"SELECT max(vocnum) FROM vocabulary WHERE voctypen BETWEEN 0 AND 6"_s).toInt();
    EXPECT_EQ(highest, 200);
    for (const int other : {0, 230}) {
        SCOPED_TRACE(other);
        if (other)
            addWord(u"AND"_s, other, 5); // a conjunction an import added
        startAdd();
        frmOrvVocabulary w;
        open(w);
        EXPECT_EQ(w.txtWordNum->text(), QString::number((other ? other : highest) + 1));
        EXPECT_EQ(w.chosenType(), 2);
        EXPECT_TRUE(w.txtWord->hasFocus());
        type(w.txtWord, u"rope"_s);
        w.txtWordNum->setFocus();
        QTest::qWait(20);
        EXPECT_EQ(w.txtWordNum->text(), QString::number((other ? other : highest) + 1));
        // The buttons come after the editor's own controls.
        QTest::keyClick(w.txtWordNum, Qt::Key_Tab);
        EXPECT_TRUE(w.cmdUpdate->hasFocus());
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(u"vocnum"_s).toInt(), (other ? other : highest) + 1);
        db().execute(u"DELETE FROM vocabulary WHERE vocindex = ?"_s, {index});
    }
}

TEST_F(VocabularyWindow, ChoosingATypeProposesItsNextNumberButKeepsATypedOne)
{
    db().execute(u"DELETE FROM vocabulary WHERE voctypen=0 AND vocnum>40"_s);
    addWord(u"XYZZY"_s, 40, 0);
    const int nextNoun = scalar(u"SELECT max(vocnum) + 1 FROM vocabulary WHERE voctypen=2"_s).toInt();
    startAdd();
    frmOrvVocabulary w;
    open(w);
    type(w.txtWord, u"plugh"_s);
    // An empty box takes the proposal, and a proposal gives way to the next one.
    choose(w, 0);
    EXPECT_EQ(w.txtWordNum->text(), u"41"_s);
    EXPECT_EQ(w.chosenTypeName(), u"Verb"_s);
    choose(w, 2);
    EXPECT_EQ(w.txtWordNum->text(), QString::number(nextNoun));
    // A number the author typed stays whatever type is chosen after it.
    type(w.txtWordNum, u"77"_s);
    choose(w, 0);
    EXPECT_EQ(w.txtWordNum->text(), u"77"_s);
    EXPECT_EQ(w.chosenTypeName(), u"Verb"_s);
}

// The author's way with the keys alone: the word, Tab to its number, the
// number of the word it is a synonym of, then a click on its type. The typed
// number is the one stored.
TEST_F(VocabularyWindow, ASynonymsTypedNumberIsStored)
{
    const int lamp = scalar(u"SELECT vocnum FROM vocabulary WHERE word='LAMP'"_s).toInt();
    ASSERT_GT(lamp, 1);
    startAdd();
    frmOrvVocabulary w;
    open(w);
    QTest::keyClicks(w.txtWord, u"lantern"_s);
    QTest::keyClick(w.txtWord, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.txtWordNum) << "Tab from the word goes to its number";
    QTest::keyClicks(QApplication::focusWidget(), QString::number(lamp));
    choose(w, 2);
    EXPECT_EQ(w.txtWordNum->text(), QString::number(lamp));
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(u"word"_s).toString(), u"LANTERN"_s);
    EXPECT_EQ(stored(u"vocnum"_s).toInt(), lamp);
    EXPECT_EQ(stored(u"voctypen"_s).toInt(), 2);
}

// The number typed after Tab from the word replaces whatever the box
// proposes, whether the proposal came before (a type chosen first) or comes
// as the word is left (Brenn): it is never added to.
TEST_F(VocabularyWindow, ATypedNumberReplacesTheProposal)
{
    struct Case
    {
        QString adventure;
        int typeFirst; // -1: none chosen before the word
        QString word;
        QString number;
    };
    const Case cases[] = {
        {u"Brenn"_s, -1, u"cloak"_s, u"202"_s}, {u"Brenn"_s, -1, u"lantern"_s, u"53"_s},
        {u"ORV"_s, 2, u"cloak"_s, u"202"_s},    {u"ORV"_s, 0, u"prod"_s, u"53"_s},
        {u"Orvix"_s, 1, u"quick"_s, u"61"_s},   {u"Orvix"_s, -1, u"cloak"_s, u"202"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.adventure + u' ' + c.word).toStdString());
        create(c.adventure);
        startAdd();
        frmOrvVocabulary w;
        open(w);
        if (c.typeFirst >= 0) {
            choose(w, c.typeFirst);
            ASSERT_FALSE(w.txtWordNum->text().isEmpty()) << "the chosen type proposes its next number";
            w.txtWord->setFocus();
        }
        QTest::keyClicks(w.txtWord, c.word);
        QTest::keyClick(w.txtWord, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.txtWordNum);
        QTest::qWait(20); // the word box's check and the box's own selection run
        if (c.adventure == u"Brenn"_s) {
            ASSERT_FALSE(w.txtWordNum->text().isEmpty()) << "leaving the word proposes a number";
        }
        QTest::keyClicks(QApplication::focusWidget(), c.number);
        EXPECT_EQ(w.txtWordNum->text(), c.number);
        if (c.typeFirst < 0 && c.adventure != u"Brenn"_s)
            choose(w, 2);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(u"vocnum"_s).toString(), c.number);
        core::CloseDatabase();
    }
}

TEST_F(VocabularyWindow, NumberAndDuplicateChecksSayExactlyWhy)
{
    addWord(u"GET"_s, 20, 0);
    addWord(u"AND"_s, 2, 5);
    struct Case
    {
        QString word;
        int type;
        QString number;
        QStringList messages;
    };
    const Case cases[] = {
        {u"ROPE"_s, 2, u"1"_s, {u"Word # must be from 2 to 254 inclusive"_s}},
        {u"ROPE"_s, 2, u"255"_s, {u"Word # must be from 2 to 254 inclusive"_s}},
        {u"ROPE"_s, 2, u"x"_s, {u"The Word # is not numeric"_s}},
        {u"ROPE"_s, 2, u""_s, {u"The Word # is not numeric"_s}},
        {u"ROPE"_s, 2, u"2.5"_s, {u"The Word # is not numeric"_s}},
        {u"GET"_s, 0, u"21"_s, {u"You already have GET in the vocabulary as a Verb"_s}},
        {u"AND"_s, 3, u"30"_s, {u"Duplicate words are not allowed as word type Conjugation"_s}},
        {u"AND"_s, 3, u"255"_s,
         {u"Word # must be from 2 to 254 inclusive"_s, u"Duplicate words are not allowed as word type Conjugation"_s}},
    };
    for (const Case &c : cases) {
        startAdd();
        const int before = words();
        frmOrvVocabulary w;
        open(w);
        type(w.txtWord, c.word);
        choose(w, c.type);
        type(w.txtWordNum, c.number);
        for (const QString &m : c.messages)
            test::prompts().expectMessage(m);
        const size_t shown = test::prompts().shown().size();
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        ASSERT_EQ(test::prompts().shown().size(), shown + size_t(c.messages.size())) << c.number.toStdString();
        for (qsizetype i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(test::prompts().shown()[shown + size_t(i)].title, u"Error"_s);
            EXPECT_EQ(test::prompts().shown()[shown + size_t(i)].text, c.messages[i]);
        }
        EXPECT_TRUE(w.isVisible());
        w.cmdExit_Click();
        EXPECT_EQ(words(), before);
    }
    // 2 and 254 pass; GET as a noun shares the verb's spelling.
    for (const auto &[number, word] : {std::pair{u"2"_s, u"GET"_s}, std::pair{u"254"_s, u"GOT"_s}}) {
        startAdd();
        frmOrvVocabulary w;
        open(w);
        type(w.txtWord, word);
        choose(w, 2);
        type(w.txtWordNum, number);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(u"vocnum"_s).toString(), number);
    }
}

TEST_F(VocabularyWindow, BlanksNoTypeAndAnApostrophe)
{
    startAdd();
    frmOrvVocabulary w;
    open(w);
    type(w.txtWord, u"     "_s);
    test::prompts().expectMessage(u"The word cannot be spaces"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    expectShown(u"Error"_s, u"The word cannot be spaces"_s);
    type(w.txtWord, u"o'er"_s);
    test::prompts().expectMessage(u"No value set for word type"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    expectShown(u"Error"_s, u"No value set for word type"_s);
    choose(w, 4);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(u"word"_s).toString(), u"O'ER"_s);
    EXPECT_EQ(stored(u"voctype"_s).toString(), u"Preposition"_s);
    // The same word again is found, quote mark and all.
    startAdd();
    frmOrvVocabulary again;
    open(again);
    type(again.txtWord, u"o'er"_s);
    choose(again, 4);
    test::prompts().expectMessage(u"Duplicate words are not allowed as word type Preposition"_s);
    QTest::mouseClick(again.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(again.isVisible());
}

TEST_F(VocabularyWindow, ExitAddsNothingAndEscAsksBeforeDroppingTyping)
{
    startAdd();
    const int before = words();
    frmOrvVocabulary w;
    open(w);
    type(w.txtWord, u"lamp"_s);
    choose(w, 2);
    // Esc with a change asks first: No keeps the window and what was typed.
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    QTest::keyClick(w.txtWordNum, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtWord->text(), u"LAMP"_s);
    EXPECT_EQ(test::prompts().shown().back().title, u"Vocabulary Table Editor"_s);
    // Yes closes without a check and adds nothing; Exit asks nothing.
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtWordNum, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(words(), before);
    EXPECT_EQ(test::prompts().shown().size(), 2u);
}

TEST(VocabularyEntry, WordsAreCutByCharacters)
{
    EXPECT_EQ(CutWord(u"lantern"_s, 5), u"LANTE"_s);
    EXPECT_EQ(CutWord(u"café"_s, 4), u"CAFÉ"_s);
    EXPECT_EQ(CutWord(u"a\U0001F600b"_s, 2), u"A\U0001F600"_s);
    EXPECT_EQ(LongestWord(u"unknwn"_s), 5);
    // Counted by characters, as the word is cut.
    EXPECT_EQ(StoredWordNote(u"caf\u00e9s"_s, u"brenn"_s), u"CAF\u00c9S is stored as CAF\u00c9: Brenn words are four letters"_s);
    EXPECT_EQ(StoredWordNote(u"ab\U0001F600"_s, u"brenn"_s), QString());
    EXPECT_FALSE(LongWordRefusal(u"x"_s.repeated(29) + u"\U0001F600"_s, u"orvix"_s));
    EXPECT_FALSE(LongWordRefusal(u"x"_s.repeated(40), u"orv"_s));
    EXPECT_EQ(WordTypeName(6), u"Pronoun"_s);
    EXPECT_EQ(WordTypeName(7), QString());
}

} // namespace

#include "core/gui/WidgetPromptService.h"

#include <QMessageBox>

namespace {

// Real message boxes take the focus and give it back; neither move may start
// another check, and the refused box gets the focus again.
TEST_F(VocabularyWindow, ARealMessageBoxStartsNoSecondCheck)
{
    core::WidgetPromptService widgets;
    core::setPromptService(&widgets);
    QStringList boxes;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
    closer.start();
    startAdd();
    frmOrvVocabulary w;
    open(w);
    type(w.txtWord, u"rope"_s);
    // Leave an empty number box for the word box: one refusal, and the focus back.
    w.txtWordNum->setFocus();
    QTest::qWait(30);
    w.txtWord->setFocus();
    QTest::qWait(300);
    EXPECT_EQ(boxes, QStringList{u"The Word # is not numeric"_s});
    EXPECT_TRUE(w.txtWordNum->hasFocus());
    // Moving onto Exit runs no check; Esc asks only whether to drop the typing.
    w.cmdExit->setFocus(Qt::TabFocusReason);
    QTest::qWait(100);
    EXPECT_EQ(boxes.size(), 1);
    QTest::keyClick(w.cmdExit, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(boxes, (QStringList{u"The Word # is not numeric"_s, u"Discard your changes?"_s}));
    core::setPromptService(&test::prompts());
}

// The page's table of the words a new ORV and Orvix adventure has: each
// named word is there with its number and type, and the numbers taken of
// each type are the ones the table covers ("20 GET to 34 EXAMI" covers 20
// to 34).
TEST_F(VocabularyWindow, TheHelpTableHoldsTheWordsOfANewAdventure)
{
    const QString table =
        test::pageSection(QStringLiteral(ORVIX_HELP_PAGES "/vocabulary.html"), u"<table class=\"new-words\">"_s, u"</table>"_s);
    ASSERT_FALSE(table.isEmpty());
    static const QRegularExpression rowPattern(u"<tr><td>(\\w+)</td><td>([^<]*)</td><td>([^<]*)</td></tr>"_s);
    static const QRegularExpression item(u"^(\\d+) (\\S+)(?: to (\\d+) (\\S+))?$"_s);
    const QStringList types{u"ORV"_s, u"Orvix"_s};
    for (int column = 0; column < types.size(); ++column) {
        SCOPED_TRACE(types[column].toStdString());
        create(types[column]);
        int rows = 0;
        for (auto it = rowPattern.globalMatch(table); it.hasNext();) {
            const QRegularExpressionMatch row = it.next();
            const QString typeName = row.captured(1);
            SCOPED_TRACE(typeName.toStdString());
            ++rows;
            QSet<int> covered;
            for (const QString &part : row.captured(2 + column).split(u", "_s)) {
                const QRegularExpressionMatch m = item.match(part.trimmed());
                ASSERT_TRUE(m.hasMatch()) << part.toStdString();
                const int first = m.captured(1).toInt();
                const int last = m.captured(3).isEmpty() ? first : m.captured(3).toInt();
                for (int n = first; n <= last; ++n)
                    covered.insert(n);
                for (int i : {1, 3}) {
                    if (m.captured(i + 1).isEmpty())
                        continue;
                    EXPECT_EQ(scalar(u"SELECT count(*) FROM vocabulary WHERE word = ? AND vocnum = ? AND voctype = ?"_s,
                                     {m.captured(i + 1), m.captured(i).toInt(), typeName})
                                  .toInt(),
                              1)
                        << m.captured(i).toStdString() << ' ' << m.captured(i + 1).toStdString();
                }
            }
            QSet<int> taken;
            for (const auto &r :
                 db().query(u"SELECT DISTINCT vocnum FROM vocabulary WHERE voctype = ?"_s, {typeName}).rows)
                taken.insert(r.at(0).toInt());
            EXPECT_EQ(taken, covered);
        }
        EXPECT_EQ(rows, OfferedWordTypes);
        core::CloseDatabase();
    }
}

// The help names the word types as the editor's options name them.
TEST_F(VocabularyWindow, TheHelpNamesTheTypesAsTheEditorDoes)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    startAdd();
    frmOrvVocabulary w;
    open(w);
    QTest::mouseClick(w.cmdHelp, Qt::LeftButton);
    core::HelpWindow *help = core::OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    const QString text = help->shownText().simplified();
    help->close();
    QStringList offered;
    for (int type = 0; type < OfferedWordTypes; ++type) {
        offered << WordTypeName(type);
        EXPECT_EQ(QString(w.optType[size_t(type)]->text()).remove(u'&'), offered.last());
    }
    const qsizetype from = text.indexOf(u"its type ("_s);
    ASSERT_GE(from, 0) << text.toStdString();
    const qsizetype start = from + 10;
    QString named = text.mid(start, text.indexOf(u')', start) - start);
    named.replace(u" or "_s, u", "_s);
    EXPECT_EQ(named.split(u", "_s), offered) << text.toStdString();
}

} // namespace
