/*
 * Checks stored texts and character set names for trouble with the adventure's character sets, and
 * reports each case to a FindingSink. One function reads five text columns row by row and reports
 * letters that would be drawn as glyphs; the other reads the distinct set names. Both only read
 * the database, and the judging is left to the adventure helpers.
 */
#include "CharSetLetterCheck.h"

#include "adventure/CharSetLetters.h"
#include "adventure/StoredText.h"
#include "adventure/TextLengths.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/StoredLetters.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

void CheckCharSetLetters(core::Connection &db, FindingSink &sink)
{
    // key is the number column that orders the rows and names the place in the finding; kind is
    // the word put before it.
    static const struct
    {
        const char16_t *table, *kind, *key, *column;
    } texts[] = {
        {u"Locations", u"Location", u"locnum", u"locdesc"},
        {u"Locations", u"Location", u"locnum", u"locshortdesc"},
        {u"Messages", u"Message", u"msgnum", u"msgmsg"},
        {u"Objects", u"Object", u"objnum", u"objdesc"},
        {u"SystemMessages", u"System Message", u"smsgnum", u"smsgmsg"},
    };
    for (const auto &t : texts) {
        const QString table = QString::fromUtf16(t.table), column = QString::fromUtf16(t.column);
        // Asked once for each column, since the answer depends on the table and column and not on
        // the row.
        const bool breaks = core::TakesLineBreaks(table, column);
        db.forEachRow(u"SELECT rowid, "_s + QString::fromUtf16(t.key) + u", "_s + column + u" FROM "_s + table
                          + u" ORDER BY "_s + QString::fromUtf16(t.key),
                      {}, [&](const std::vector<QVariant> &row) {
                          const QString text = row[2].toString();
                          const QString letters = adventure::LettersDrawnAsGlyphs(text, breaks);
                          if (letters.isEmpty())
                              return;
                          Finding f;
                          f.table = table;
                          f.rowid = row[0].toLongLong();
                          f.column = column.toLower();
                          f.written = letters;
                          f.what = adventure::TextPlace(table, column, QString::fromUtf16(t.kind),
                                                        row[1].toString())
                                   + u": "_s + adventure::GlyphLettersNote(letters);
                          // The quoted text shows a space for each stored newline mark, so it
                          // stays on one line. The replacement works on a copy.
                          f.printed = f.what + u"\r\n    \""_s
                                      + QString(text).replace(QChar(core::StoredNewlineMark), u' ') + u'"';
                          sink.found(f);
                      });
        sink.yield();
    }
}

void CheckCharSetNames(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying the names of the character sets"_s, false);
    // Grouping gives one finding for each pair of set and name, however many rows repeat it;
    // min(rowid) points to the first of them.
    const core::QueryResult rows = db.query(u"SELECT charset, charsetname, min(rowid) FROM Characters WHERE "
                                            u"charsetname IS NOT NULL GROUP BY charset, charsetname ORDER BY charset"_s);
    for (const auto &row : rows.rows) {
        const QString name = row[1].toString();
        const QString problem = adventure::CharSetNameProblem(name);
        if (problem.isEmpty())
            continue;
        // The first letter is made small because the sentence goes on after a colon. The text is
        // known not to be empty here.
        const QString said = u"the name of Character Set "_s + row[0].toString() + u": "_s + problem.at(0).toLower()
                             + problem.mid(1);
        sink.found({u"Characters"_s, row[2].toLongLong(), u"charsetname"_s, -1, name, said,
                    u"Table Characters: "_s + said + u"."_s});
    }
}

} // namespace orvix::verify
