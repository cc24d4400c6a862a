#pragma once

// The fixture of the damaged-file tests: good files of the Orv extract, the
// PC Orv and ACE sources and the export file, and the edits that damage them.

#include "ExtractFixture.h"
#include "TableDiff.h"

#include "core/Cp1252.h"
#include "formats/ProgramExport.h"
#include "formats/PcSource.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

#include <functional>

namespace orvix::test::damaged {

using namespace Qt::Literals::StringLiterals;
enum class Kind { Extract, ExportFile, PcOrv, Ace };

using AddEntry = void (*)(int, int, const QString &, const QString &, int, int, const QString &);
void GrowVariedAdventure(quint32 seed, AddEntry addEntry);

using Edit = std::function<void(QStringList &)>;

// The first line equal to `text` (or starting with it) replaced.
inline Edit Replace(const QString &text, const QString &by)
{
    return [text, by](QStringList &lines) {
        for (QString &l : lines)
            if (l == text || l.startsWith(text)) {
                l = by;
                return;
            }
        ADD_FAILURE() << "no line " << text.toStdString();
    };
}

inline Edit Drop(const QString &text, int after = 0)
{
    return [text, after](QStringList &lines) {
        const qsizetype at = lines.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        lines.removeAt(at + after);
    };
}

inline Edit Duplicate(const QString &text, int after = 0)
{
    return [text, after](QStringList &lines) {
        const qsizetype at = lines.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        lines.insert(at + after, lines.at(at + after));
    };
}

// The lines from `firstHeader` up to `secondHeader` and those from there up
// to `afterSecond` trade places.
inline Edit Swap(const QString &firstHeader, const QString &secondHeader, const QString &afterSecond)
{
    return [=](QStringList &lines) {
        const qsizetype a = lines.indexOf(firstHeader), b = lines.indexOf(secondHeader), c = lines.indexOf(afterSecond);
        ASSERT_TRUE(a > 0 && b > a && c > b);
        lines = lines.mid(0, a) + lines.mid(b, c - b) + lines.mid(a, b - a) + lines.mid(c);
    };
}

class DamagedFilesTest : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        prompts().allowAnyMessage();
        // The adventure open while the damaged files are imported.
        open = create(u"ORV"_s, u"Open.tqx"_s);
        openHash = hashOf(open);
    }

    static QByteArray hashOf(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }

    // The good file of `kind`, written by its writer from a new ORV
    // adventure, as its lines; with `varied`, from the varied adventure,
    // with fewer system messages, no font and, in the export file, the
    // first and last rows of each table, to keep the sweeps short.
    QStringList good(Kind kind, bool varied = false)
    {
        create(u"ORV"_s, u"Good.tqx"_s);
        if (varied) {
            // The export file holds every system message and glyph whole: its sweep passes over the middle rows.
            if (kind != Kind::ExportFile) {
                exec(u"DELETE FROM SystemMessages WHERE smsgnum > 12"_s);
                exec(u"DELETE FROM Characters WHERE CharNum BETWEEN 32 AND 127"_s);
            }
            core::Connection::Transaction transaction(core::AdventureConnection());
            GrowVariedAdventure(4099, &ExtractTest::addEntry);
            transaction.commit();
        }
        QStringList lines = written(kind, u"good.txt"_s, u"games/Good.tqx"_s);
        if (varied && kind == Kind::ExportFile)
            lines = FirstAndLastRowsOfEachTable(lines);
        if (kind == Kind::Ace)
            lines = AceForm(lines);
        reopen();
        return lines;
    }

    // The open adventure written by the writer of `kind` as src/`name`, as
    // its lines; the adventure (`game`, under the test's folder) closed and
    // removed.
    QStringList written(Kind kind, const QString &name, const QString &game)
    {
        QDir().mkpath(tempPath(u"src"_s));
        const QString file = tempPath(u"src/"_s + name);
        RecordingReporter r;
        const bool ok = kind == Kind::Extract      ? formats::ExportOrvExtract(file, r)
                        : kind == Kind::ExportFile ? formats::ExportProgramFile(file, r)
                                                   : formats::ExportPcSource(file, r);
        EXPECT_TRUE(ok) << r.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(game));
        return readLines(file);
    }

    // A PC Orv source as the ACE reader takes it: no control section, and
    // "#" for the comments. The ACE target is written by the PC Orv writer.
    static QStringList AceForm(const QStringList &lines)
    {
        QStringList out;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i) == u"/CTL"_s) {
                ++i; // and its null word line
                continue;
            }
            QString l = lines.at(i);
            if (l.startsWith(u';'))
                l = u'#' + l.mid(1).replace(u"\"; /END\""_s, u"\"# /END\""_s);
            out << l;
        }
        return out;
    }

    // The tables of the rows every export file holds (the system messages,
    // the flags, the process descriptions, the glyphs and the pictures): the
    // file keeps them whole, and a sweep passes over their middle rows.
    static const QStringList &WholeTables()
    {
        static const QStringList tables{QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("15"),
                                        QStringLiteral("33"), QStringLiteral("34")};
        return tables;
    }

    // The lines of the rows between the first and the last three of each of
    // `tables` ("8"), but the words the rows kept name.
    static QSet<qsizetype> MiddleRowLines(const QStringList &lines, const QStringList &tables)
    {
        using namespace Qt::Literals::StringLiterals;
        QMap<QString, QList<qsizetype>> rowStarts; // table -> the lines its rows start at
        QHash<QString, QString> keyOf;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString table = lines.at(i).section(u'|', 0, 0);
            if (!lines.at(i).contains(u'|'))
                continue;
            if (!keyOf.contains(table))
                keyOf.insert(table, lines.at(i).section(u'|', 1, 1));
            if (lines.at(i).section(u'|', 1, 1) == keyOf.value(table))
                rowStarts[table] << i;
        }
        // The words the rows kept name.
        static const QList<int> named{1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 20, 40, 41, 42, 50, 51, 60, 61, 62, 255};
        QSet<qsizetype> middle;
        for (auto it = rowStarts.cbegin(); it != rowStarts.cend(); ++it) {
            const QList<qsizetype> &starts = it.value();
            if (!tables.contains(it.key()))
                continue;
            for (qsizetype r = 1; r + 3 < starts.size(); ++r) {
                const qsizetype end = starts.at(r + 1);
                if (it.key() == u"8"_s
                    && named.contains(lines.at(starts.at(r) + 1).section(u'|', 2).toInt()))
                    continue;
                for (qsizetype l = starts.at(r); l < end; ++l)
                    middle.insert(l);
            }
        }
        return middle;
    }

    // The first and the last three rows of the entries and the words; the
    // settings' one row, the locations, messages and objects, which the rows
    // kept name (an import takes no exit or entry naming a row the file
    // lacks), and the tables every file holds whole stay: the varied rows come last.
    static QStringList FirstAndLastRowsOfEachTable(const QStringList &lines)
    {
        const QSet<qsizetype> dropped = MiddleRowLines(lines, {QStringLiteral("6"), QStringLiteral("8")});
        QStringList out;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!dropped.contains(i))
                out << lines.at(i);
        return out;
    }

    // An export file as written before it named its encoding (or by hand
    // without that line): read as any import file is, UTF-8 where it is.
    static QStringList WithoutEncodingLine(QStringList lines)
    {
        lines.removeIf(IsEncodingLine);
        return lines;
    }
    // A line that names the file's encoding, as a writer writes it.
    static bool IsEncodingLine(const QString &line)
    {
        return line == formats::ProgramExportEncodingLine() || line == formats::SourceEncodingMarkLine(u";"_s)
               || line == formats::SourceEncodingMarkLine(u"#"_s);
    }

    void reopen()
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath = QFileInfo(open).absoluteFilePath();
        core::OpenConnection();
    }

    formats::ImportResult import(Kind kind, const QStringList &lines, RecordingReporter &r)
    {
        QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
        // In the encoding the file names (an export file's own), else UTF-8
        // where a letter is past Latin-1, as an author's editor saves it: a
        // letter Windows-1252 lacks makes an export file UTF-8 that names no
        // encoding (its line left empty, so the lines keep their numbers).
        bool lossless = false;
        const QByteArray cp1252 = core::toCp1252(text, &lossless);
        const bool named = lossless && std::any_of(lines.begin(), lines.end(), IsEncodingLine);
        if (!lossless) {
            QStringList unnamed = lines;
            for (QString &line : unnamed)
                if (IsEncodingLine(line))
                    line.clear();
            text = unnamed.join(u"\r\n"_s) + u"\r\n"_s;
        }
        const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
        const QString file = writeFile(tempPath(u"src/damaged.txt"_s),
                                       named ? cp1252 : latin1 ? text.toLatin1() : text.toUtf8());
        return read(kind, file, r);
    }
    formats::ImportResult read(Kind kind, const QString &file, RecordingReporter &r)
    {
        const QString target = tempPath(u"games/new.tqx"_s);
        switch (kind) {
        case Kind::Extract: return formats::ImportOrvExtract(file, target, r);
        case Kind::ExportFile: return formats::ImportProgramFile(file, target, r);
        case Kind::PcOrv: return formats::ImportPcSource(file, target, formats::SourceKind::PcOrv, r);
        case Kind::Ace: break;
        }
        return formats::ImportPcSource(file, target, formats::SourceKind::Ace, r);
    }

    // A refusal of `lines` at line `at` (0 first): the message names that
    // line, says `said` and quotes the line as written, its TABs and inner
    // blanks kept (a control character is no character a message shows);
    // nothing is left of the import.
    void expectRefusedAt(const formats::ImportResult &result, const QStringList &lines, qsizetype at,
                         const QString &said)
    {
        const QString number = QString::number(at + 1);
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + number + u": "_s)
                    || result.message.startsWith(u"damaged.txt line "_s + number + u": "_s))
            << number.toStdString() << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(said)) << result.message.toStdString();
        QString written;
        for (const QChar ch : lines.at(at).trimmed())
            if (ch.isPrint() || ch == u'\t')
                written += ch;
        EXPECT_TRUE(result.message.contains(core::QuotedStart(written) + u'"'))
            << "not quoted: " << written.toStdString() << "\n--\n" << result.message.toStdString();
        expectAsItWas();
    }

    // After a refusal: nothing at the target, the open adventure open and whole.
    void expectAsItWas()
    {
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/new.tqx"_s)));
        EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(open).absoluteFilePath());
        core::CloseDatabase();
        EXPECT_EQ(hashOf(open), openHash);
        reopen();
    }
    // After an import that was taken: its game, the new adventure closed
    // and gone, the open one back.
    DatabaseDump takeImported()
    {
        DatabaseDump dump = DumpOpenDatabase();
        dump.erase(u"adventure"_s); // the paths and dates of the read itself
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
        reopen();
        return dump;
    }

    // Imports the extract `lines` with line `at` (0 first) written twice:
    // both are read, and the status names the second. False when it is not
    // read so; the import, when read, stays open.
    bool importsWithLineDoubled(const QStringList &lines, qsizetype at)
    {
        QStringList damaged = lines;
        damaged.insert(at, lines.at(at));
        RecordingReporter r;
        const bool read = import(Kind::Extract, damaged, r).ok();
        EXPECT_TRUE(read) << r.status.toStdString();
        const bool named = r.status.contains(u"damaged.txt line "_s + QString::number(at + 2) + u": the same as line "_s
                                             + QString::number(at + 1) + u"; both are read, as written"_s);
        EXPECT_TRUE(named) << r.status.toStdString();
        return read && named;
    }

    QString open;
    QByteArray openHash;
};

} // namespace orvix::test::damaged
