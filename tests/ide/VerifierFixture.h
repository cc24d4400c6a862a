#pragma once

// The adventure and the helpers every test of Verify starts from.
#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/gui/StatusReport.h"
#include "adventure/CondActText.h"
#include "VerifierText.h"
#include "ide/AdventureVerifier.h"
#include "ide/RunAndTest.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/StatusLogView.h"
#include "ide/frmVerify.h"
#include "engine/AdventureLoader.h"
#include "engine/Engine.h"
#include "engine/ui/frmOrvEngMain.h"
#include "engine/ui/RichTextScreen.h"
#include <QRegularExpression>
#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvix::test {

using namespace Qt::Literals::StringLiterals;

class Verifier : public IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Check.tqx"_s), {u"Orvix"_s, false, false}));
        ide::verifyState() = ide::VerifyState();
        core::coreState().UseGraphics = false;
        db().execute(u"UPDATE Adventure SET unbrenned = 0"_s);
    }
    void TearDown() override
    {
        ide::runTestHooks() = ide::RunTestHooks();
        IdeWindowFixture::TearDown();
    }
    static core::Connection &db() { return core::AdventureConnection(); }
    static void setType(const QString &type)
    {
        core::coreState().AdventureType = type;
        db().execute(u"UPDATE Adventure SET adventype = ?"_s, {type});
    }
    // The new Orvix adventure as an ORV one, without the compass words that
    // five letters cannot tell apart (NORTHEAST is NORTH).
    static void makeOrv()
    {
        setType(u"ORV"_s);
        db().execute(u"DELETE FROM Vocabulary WHERE word IN ('NORTHEAST', 'NORTHWEST', 'SOUTHEAST', 'SOUTHWEST')"_s);
    }
    // The lines the check writes, and its outcome.
    static std::pair<bool, QStringList> verify()
    {
        QString text;
        const bool ok = ide::VerifyAdventure(u"Verifying Check.tqx"_s, [&text](const QString &t, bool noCr) {
            text += t;
            if (!noCr)
                text += u"\r\n"_s;
        });
        return {ok, text.split(u"\r\n"_s, Qt::SkipEmptyParts)};
    }
    int addWord(const QString &word, int number, int type)
    {
        const int index = db().scalar(u"SELECT max(vocindex)+1 FROM Vocabulary"_s).toInt();
        db().execute(u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen) VALUES (?,?,?,?)"_s,
                     {index, word, number, type});
        return index;
    }
    // With the numeric form the entry editor stores, as far as the text has one.
    void addEntry(int canum, const QString &w1, const QString &w2, const QString &condacts)
    {
        QString numeric;
        try {
            bool ok = true;
            QString message;
            numeric = adventure::CondActsToNumeric(adventure::LocationWordsToNumbers(condacts), ok, message);
        } catch (const core::OrvixError &) {
        }
        // The words' numbers as the editor finds them, so that a sentence reaches the entry.
        const QString number = u"coalesce((SELECT vocnum FROM Vocabulary WHERE upper(word) = upper(?) "
                                u"ORDER BY voctypen LIMIT 1), 255)"_s;
        db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts, numericcondacts) "
                     "VALUES (?,0,?,?,"_s + number + u","_s + number + u",?,?)"_s,
                     {canum, w1, w2, w1, w2, condacts, numeric});
    }
};

} // namespace orvix::test
