#include "CharSetLetterCheck.h"

#include "adventure/CharSetLetters.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/StoredLetters.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

void CheckCharSetLetters(core::Connection &db, FindingSink &sink)
{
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
                          f.what = QString::fromUtf16(t.kind) + u' ' + row[1].toString() + u" field "_s + column
                                   + u": "_s + adventure::GlyphLettersNote(letters);
                          f.printed = f.what + u"\r\n    \""_s
                                      + QString(text).replace(QChar(core::StoredNewlineMark), u' ') + u'"';
                          sink.found(f);
                      });
        sink.yield();
    }
}

} // namespace orvix::verify
