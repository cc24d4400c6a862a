#pragma once

// Shared by the files of the PC Orv and ACE source reader: the reader's
// state and steps, its failure, and the field and number helpers.

#include "ImportReporter.h"
#include "PcSource.h"
#include "PcSourceWords.h"

#include "core/Connection.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "adventure/CondActText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvix::formats::pcsource {

// Only the reader's own files include this header.
using namespace Qt::Literals::StringLiterals;

struct ReadFailure
{
    QString message;
};

QString CompressTrim(const QString &text);
// Field n (0 first) of a line split at single blanks; empty past the end.
QString FieldOf(const QStringList &fields, int n);
std::optional<int> Number16(const QString &text);

class SourceReader
{
public:
    SourceReader(SourceKind kind, const QString &sourcePath, ImportReporter &reporter)
        : m_ace(kind == SourceKind::Ace), m_comment(m_ace ? u"#"_s : u";"_s), m_typeName(m_ace ? u"ACE"_s : u"PCORV"_s),
          m_wordLength(m_ace ? 30 : 5), m_reporter(reporter), m_progress(reporter)
    {
        const QFileInfo info(sourcePath);
        m_folder = info.absoluteDir();
        m_extension = info.suffix();
        m_state = m_ace ? 1 : 0;
    }
    // False when the file has no /VOC (the reporter has the refusal).
    bool run(std::shared_ptr<core::TextLineStream> stream, const QString &path);
    bool sawControlSection() const { return m_sawControlSection; }
    void releaseStatements()
    {
        m_insertEntry.reset();
        m_statements.clear();
    }

private:
    [[noreturn]] void fail(const QString &reason) const
    {
        throw ReadFailure{QFileInfo(m_stream->path()).fileName() + u" line "_s + QString::number(m_stream->lineNumber())
                          + u": "_s + reason};
    }
    int number(const QString &text, const QString &what) const
    {
        const auto n = Number16(text);
        if (!n)
            fail(what + u" \""_s + core::QuotedStart(text) + u"\" is not a whole number"_s);
        return *n;
    }
    QString rdSrcFile();
    QString rawLine() { return m_stream->atEnd() ? QString() : m_stream->readLine(); }
    void cutComment(QString &line) const
    {
        const qsizetype at = line.indexOf(m_comment);
        if (at >= 0)
            line.truncate(at);
    }
    void link(QString &line);
    void route(QString &line);
    void vocabulary(QString &line);
    void text(QString &line);
    void storeText();
    void connections(QString &line);
    void objects(QString &line);
    void process(QString &line);
    void storePending();
    int caParams(const QString &name);
    std::optional<int> wordNumber(const QString &word, WordPlace place);
    // The rowid of the row of `table` whose `key` is n, from the keys read
    // once per table, or none; addRow inserts a row and remembers its key.
    std::optional<qint64> rowOf(const QString &table, const QString &key, int n);
    void addRow(const QString &table, int n, const QString &sql, const QVariantList &values);
    // The rowid of that row, added by `insertSql` (its one value the key) when none has the key.
    qint64 rowFor(const QString &table, const QString &key, int n, const QString &insertSql);
    void run(const QString &sql, const QVariantList &values);
    void closingSteps();
    int freeNumber(int type);

    bool m_ace;
    QString m_comment, m_typeName;
    int m_wordLength;
    ImportReporter &m_reporter;
    ProgressCounter m_progress;
    QDir m_folder;
    QString m_extension;
    std::shared_ptr<core::TextLineStream> m_stream;
    QSet<QString> m_opened;
    int m_state = 0;
    QString m_nullWord = u"_"_s;
    bool m_skipBlank = true;
    QString m_textType;
    int m_procNum = 0;
    int m_bellCount = 0;
    // The text entry in progress: its lines as the source gives them.
    bool m_inEntry = false;
    int m_entryNumber = 0;
    QStringList m_entryLines;
    // Counted here rather than asked of the tables for every row.
    int m_nextVocIndex = -1;
    QSet<QString> m_words; // upper case, for the duplicate test
    int m_nextEntryNumber = -1;
    // The vocabulary by upper-case word, each word's rows in the view's
    // order, read once the vocabulary is complete; the closing steps, which
    // add words, read it again.
    struct WordRow
    {
        int number, type;
    };
    QHash<QString, std::vector<WordRow>> m_wordIndex;
    bool m_wordsIndexed = false;
    // Each entry's key is looked up here, not in the table, so that a long
    // section reads in linear time.
    QHash<QString, QHash<int, qint64>> m_keys; // table -> key -> rowid
    std::unique_ptr<core::Connection::Statement> m_insertEntry;
    QHash<QString, std::shared_ptr<core::Connection::Statement>> m_statements; // by their SQL
    // The location in progress.
    bool m_inLocation = false;
    int m_location = 0, m_numExits = 0;
    QString m_exits, m_numericExits;
    // The process entry in progress.
    struct Pending
    {
        bool inEntry = false, valid = true;
        QString verb, noun;
        int verbNumber = 0, nounNumber = 0, items = 0;
        QString condacts, problem;
        int line = 0; // of the entry's first line
    } m_pending;
    QHash<QString, int> m_params;
    adventure::CondActChecker m_checker;
    bool m_sawControlSection = false; // an ACE read met "/CTL": the file is a PC ORV source
};

} // namespace orvix::formats::pcsource
