/*
 * Orders version texts by the value of their fields, so that "4.10" comes after "4.9".
 */
#include "VersionText.h"

#include <QStringList>

#include <algorithm>

namespace orvix::repair {

int CompareVersions(const QString &a, const QString &b)
{
    const QStringList fa = a.trimmed().split(u'.');
    const QStringList fb = b.trimmed().split(u'.');
    // Running to the longer length lets "4.0.1" come after "4.0".
    const qsizetype n = std::max(fa.size(), fb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong x = i < fa.size() ? fa[i].trimmed().toLongLong() : 0;
        const qlonglong y = i < fb.size() ? fb[i].trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace orvix::repair
