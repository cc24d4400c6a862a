// The PC ORV source's table of how a text's characters are written, walked
// entry by entry through its writer and its reader.

#include "adventure/StoredText.h"
#include "formats/PcSource.h"
#include "formats/PcSourceNotation.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// The source's table walked entry by entry: each entity, and each character
// it shows, after and before every kind of neighbour, is written so that the
// reader gives back the stored text; the comment mark is never written.
TEST(PcSourceNotation, EveryEntryReadsBackBesideEveryNeighbour)
{
    const QStringList neighbours{u""_s,  u"a"_s,     u" "_s,    u"/x"_s,   u"#"_s,  u"2"_s,   u"\u00e5"_s,
                                 u"lt"_s, u"&amp;"_s, u"&lt;"_s, u"&gt;"_s, u"&sp;"_s, u"\t"_s};
    for (const formats::SourceEntity &e : formats::SourceEntities())
        for (const QString &before : neighbours)
            for (const QString &after : neighbours) {
                const QString stored = before + e.entity.toString() + after;
                QChar unwritable;
                const QString written = formats::SourceTextLine(stored, u';', &unwritable);
                EXPECT_TRUE(unwritable.isNull()) << stored.toStdString();
                EXPECT_EQ(formats::SourceCommentStart(written, u';'), -1) << written.toStdString();
                QString back = formats::PcSourceText({written}, false);
                back.replace(adventure::TabTag(), u"\t"_s);
                EXPECT_EQ(back.toStdString(), stored.toStdString()) << "written " << written.toStdString();
            }
    QChar unwritable;
    EXPECT_EQ(formats::SourceTextLine(u"a; b"_s, u';', &unwritable), QString());
    EXPECT_EQ(unwritable, u';');
    EXPECT_EQ(formats::SourceTextLine(u"a; b &lt;c"_s, QChar()), u"a; b &lt;c"_s);
}

} // namespace
