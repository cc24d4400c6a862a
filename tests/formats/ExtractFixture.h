#pragma once

#include "TestSupport.h"
#include "adventure/CondActText.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "dbcreate/CreateNewDatabase.h"
#include "formats/ImportReporter.h"
#include "formats/OrvExtract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <map>

#include <gtest/gtest.h>

namespace orvix::test {

// Keeps what a reader or writer reports.
class RecordingReporter : public formats::ImportReporter
{
public:
    void addToStatus(const QString &text) override
    {
        if (text.compare(QStringLiteral("CLS"), Qt::CaseInsensitive) == 0)
            status.clear();
        else
            status += text;
    }
    void message(const QString &text, const QString &title) override { messages << title + QStringLiteral(": ") + text; }
    void checkForFlags(const QString &line) override { flagLines << line; }
    void printFlagAnalysis() override { ++analyses; }
    QString status;
    QStringList messages;
    QStringList flagLines;
    int analyses = 0;
};

// The shipped definitions file with its templates in the test's folder, and
// helpers to build, export and import adventures.
class ExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace Qt::Literals::StringLiterals;
        QDir().mkpath(tempPath(u"defs"_s));
        const QString definitions = tempPath(u"defs/Orvix.ini"_s);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
        const QDir templates(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
        for (const QString &name : templates.entryList({u"*.tpl"_s}, QDir::Files))
            ASSERT_TRUE(QFile::copy(templates.filePath(name), tempPath(u"defs/"_s + name)));
        core::coreState().DefinitionsPath = definitions;
        core::coreState().UseGraphics = true;
        core::coreState().UseCharSets = true;
        QDir().mkpath(tempPath(u"games"_s));
    }

    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    // A new database of the type, as File > New makes it (importMode false)
    // or as an importer starts it (true).
    static QString create(const QString &type, const QString &name, bool importMode = false)
    {
        core::coreState().AdventureType = type;
        core::coreState().AdventureTypeLower = type.toLower();
        const QString path = tempPath(QStringLiteral("games/") + name);
        const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(importMode, path);
        EXPECT_EQ(result.status, dbcreate::CreateStatus::Created) << result.message.toStdString();
        return path;
    }

    // Deletes the entries of the open adventure holding a condact that the
    // availability column `column` of table CondActs ("PCOrv") says the
    // target lacks: the verifier refuses such an export, and no import
    // takes its read-back.
    static void DropEntriesTheTargetLacks(const QString &column)
    {
        using namespace Qt::Literals::StringLiterals;
        auto &db = core::AdventureConnection();
        std::map<int, std::pair<bool, int>> condacts; // code -> available, parameters
        for (const auto &c : db.query(u"SELECT canum, "_s + column + u", canumparam FROM CondActs"_s).rows)
            condacts[c[0].toInt()] = {c[1].toBool(), c[2].toInt()};
        for (const auto &e : db.query(u"SELECT rowid, numericcondacts FROM ProcessTables"_s).rows) {
            const QStringList t = e[1].toString().split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < t.size(); i += 1 + condacts[t.at(i).toInt()].second) {
                if (condacts[t.at(i).toInt()].first)
                    continue;
                db.execute(u"DELETE FROM ProcessTables WHERE rowid = ?"_s, {e[0]});
                break;
            }
        }
    }

    static QString writeExtract(const QString &name, const QStringList &lines)
    {
        return writeFile(tempPath(QStringLiteral("src/") + name),
                         (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    static QStringList readLines(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return core::AdventureConnection().scalar(sql, params);
    }
    static std::vector<std::vector<QVariant>> rows(const QString &sql, const QVariantList &params = {})
    {
        return core::AdventureConnection().query(sql, params).rows;
    }
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        core::AdventureConnection().execute(sql, params);
    }

    // A process entry of the open adventure, stored with the numeric form
    // the condact check makes of `condacts`.
    static void addEntry(int canum, int estype, const QString &w1, const QString &w2, int w1num, int w2num,
                         const QString &condacts)
    {
        bool ok = true;
        QString message;
        const QString numeric = adventure::CondActsToNumeric(condacts, ok, message);
        EXPECT_TRUE(ok) << message.toStdString();
        exec(QStringLiteral("INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, "
                            "numericcondacts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {canum, estype, w1, w2, w1num, w2num, int(numeric.split(u' ').size()), condacts, numeric});
    }

    // No database file and no work folder of an import left in the games folder.
    static QStringList gamesFolder()
    {
        return QDir(tempPath(QStringLiteral("games"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A small level-3 Orv extract in the decompiler's layout: three locations,
// two objects, system message 5 alone.
QStringList SampleExtract();

// The Brenn listing of the import tests with its lines from the one that
// begins `from` up to the one that begins `to` replaced by `part`.
QByteArray BrennListingWith(const char *from, const char *to, const QByteArray &part);

} // namespace orvix::test
