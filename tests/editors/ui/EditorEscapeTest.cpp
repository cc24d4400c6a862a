// Esc in every editor window: with nothing changed it closes at once; after
// a change it asks "Discard your changes?", No keeps the window and the
// change, Yes closes it. Each editor is driven as the author drives it.

#include "EntryEditorFixture.h"

#include "core/PromptService.h"
#include "core/TableCatalogue.h"
#include "editors/ProcessEntryEditing.h"
#include "editors/ui/frmBothMessages.h"
#include "editors/ui/frmCharEditor.h"
#include "editors/ui/frmFlags.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "editors/ui/frmOrvCondAct.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "editors/ui/frmOrvVocabulary.h"
#include "engine/Midi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// No MIDI device: the settings editor's sound page opens nothing.
class NoMidi : public engine::MidiOutput
{
public:
    bool open(int, const QString &) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    void send(uint8_t, uint8_t, uint8_t) override {}
};

class EditorEscape : public test::EntryEditorWindow
{
protected:
    void SetUp() override
    {
        engine::resetSoundState();
        engine::soundState().Output = &midi;
        EntryEditorWindow::SetUp();
    }
    void TearDown() override
    {
        engine::soundState().Output = nullptr;
        engine::resetSoundState();
        EntryEditorWindow::TearDown();
    }

    // An editor as the table makes it: opened on its row, shown and active.
    struct Editor
    {
        const char *name;
        // Opens the window; nullptr (with a failure) when it could not.
        std::function<std::unique_ptr<QDialog>(EditorEscape &)> open;
        // What the author changes in it.
        std::function<void(QDialog &)> change;
    };

    template <class E, class... Args>
    static std::unique_ptr<QDialog> shown(Args &&...args)
    {
        auto w = std::make_unique<E>(std::forward<Args>(args)...);
        if constexpr (std::is_same_v<E, frmOrvAdvSettings>)
            w->waitScale = 0;
        if (!w->Form_Load()) {
            ADD_FAILURE() << "the editor did not open";
            return nullptr;
        }
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the editor did not become active";
        return w;
    }
    static void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    static void escape(QDialog &w)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && w.isAncestorOf(focus) ? focus : &w, Qt::Key_Escape);
        QTest::qWait(10);
    }

    std::vector<Editor> editors()
    {
        return {
            {"messages",
             [](EditorEscape &) {
                 at(core::Slot::Messages, 1);
                 return shown<frmBothMessages>();
             },
             [](QDialog &w) { typeInto(static_cast<frmBothMessages &>(w).txtDEscription, u" More."_s); }},
            {"objects",
             [](EditorEscape &) {
                 at(core::Slot::Objects, 0);
                 return shown<frmOrvObjects>();
             },
             [](QDialog &w) { typeInto(static_cast<frmOrvObjects &>(w).txtDEscription, u" More."_s); }},
            {"locations",
             [](EditorEscape &) {
                 at(core::Slot::Locations, 0);
                 return shown<frmOrvLocation>();
             },
             [](QDialog &w) { typeInto(static_cast<frmOrvLocation &>(w).txtDEscription, u" More."_s); }},
            {"a new word",
             [](EditorEscape &) {
                 core::coreState().CurrentRecord = scalar(u"SELECT max(vocindex) + 1 FROM vocabulary"_s).toInt();
                 core::CloseDatabase();
                 return shown<frmOrvVocabulary>();
             },
             [](QDialog &w) { typeInto(static_cast<frmOrvVocabulary &>(w).txtWord, u"LANTERN"_s); }},
            {"a process entry",
             [](EditorEscape &t) {
                 core::coreState().CurrentRecord = scalar(u"SELECT min(canum) FROM processtables"_s).toInt();
                 core::coreState().CurrentESNum =
                     scalar(u"SELECT estype FROM processtables ORDER BY canum LIMIT 1"_s).toInt();
                 t.context = {scalar(u"SELECT max(canum) + 1 FROM processtables"_s).toInt(), false, 0};
                 core::CloseDatabase();
                 return shown<frmOrvCondAct>(t.context);
             },
             [](QDialog &w) { typeInto(static_cast<frmOrvCondAct &>(w).txtAllCAs, u" DONE"_s); }},
            {"a flag",
             [](EditorEscape &) {
                 db().execute(u"DELETE FROM flags WHERE flgnum=200"_s);
                 db().execute(u"INSERT INTO flags (flgnum, flgtype, flguse, flgmod, flgdesc) "
                              u"VALUES (200, 'User', 'Counter', 2, 'Lamp')"_s);
                 core::coreState().CurrentRecord = 200;
                 core::CloseDatabase();
                 return shown<frmFlags>();
             },
             [](QDialog &w) { typeInto(static_cast<frmFlags &>(w).txtDEscription, u" oil"_s); }},
            {"a glyph",
             [](EditorEscape &) {
                 core::coreState().CurrentRecord = scalar(u"SELECT min(charkey) FROM characters"_s).toInt();
                 core::CloseDatabase();
                 return shown<frmCharEditor>();
             },
             [](QDialog &w) {
                 QLabel *square = static_cast<frmCharEditor &>(w).lblSquare[9];
                 QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(2, 2));
             }},
            {"the adventure settings",
             [](EditorEscape &) { return shown<frmOrvAdvSettings>(u"IDE"_s); },
             [](QDialog &w) {
                 auto &settings = static_cast<frmOrvAdvSettings &>(w);
                 settings.txtAuthor->setPlainText(settings.txtAuthor->toPlainText() + u" and friends"_s);
             }},
        };
    }

    NoMidi midi;
    ProcessEntryContext context;
};

TEST_F(EditorEscape, EveryEditorAsksOnlyWhenSomethingChanged)
{
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        create(type);
        for (const Editor &e : editors()) {
            SCOPED_TRACE(type.toStdString() + ": " + e.name);
            const size_t asked = test::prompts().shown().size();
            {
                std::unique_ptr<QDialog> w = e.open(*this);
                ASSERT_TRUE(w);
                escape(*w);
                EXPECT_FALSE(w->isVisible()) << "nothing changed: Esc closes";
                EXPECT_EQ(test::prompts().shown().size(), asked) << "nothing changed: no question";
            }
            std::unique_ptr<QDialog> w = e.open(*this);
            ASSERT_TRUE(w);
            e.change(*w);
            test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
            escape(*w);
            test::prompts().verifyAllMet();
            EXPECT_TRUE(w->isVisible()) << "No keeps the window";
            test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
            escape(*w);
            test::prompts().verifyAllMet();
            EXPECT_FALSE(w->isVisible()) << "Yes closes it";
        }
    }
}

} // namespace
