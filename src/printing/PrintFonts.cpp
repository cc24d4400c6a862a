/*
 * Looks for an installed font whose characters are all the same width, trying a list of known
 * families first, then the other installed fixed-pitch ones, then the system's fixed font.
 */
#include "PrintFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

bool isFixedPitch(const QFont &font)
{
    // QFontInfo describes the font actually matched, which may differ from the one asked for.
    return QFontInfo(font).fixedPitch();
}

} // namespace

QFont FixedPitchFont(int pointSize)
{
    static const QString preferred[] = {u"Courier New"_s, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s,
                                        u"Nimbus Mono PS"_s, u"FreeMono"_s, u"Noto Sans Mono"_s};
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : preferred) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        QFont font(family, pointSize);
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        if (isFixedPitch(font))
            return font;
    }
    for (const QString &family : installed) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        QFont font(family, pointSize);
        font.setFixedPitch(true);
        if (isFixedPitch(font))
            return font;
    }
    // Last resort, returned without the fixed-pitch check so that the caller still gets a font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    return font;
}

} // namespace orvix::printing
