#include "PdfPages.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The root of the page tree counts every page below it; Qt writes one.
    static const QRegularExpression count(u"/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"_s);
    const QRegularExpressionMatch m = count.match(QString::fromLatin1(file.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace orvix::test
