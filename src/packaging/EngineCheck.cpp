/*
 * Finds the player program in a folder tree and judges whether it is new enough. FindEngine picks
 * the file, CheckEngineFile has its stamp read from the raw bytes by ReadEngineVersion, and
 * CompareVersions weighs that against the minimum.
 */
#include "EngineCheck.h"

#include "core/FileSearch.h"
#include "orvix/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

int CompareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.trimmed().split(u'.');
    const QStringList y = b.trimmed().split(u'.');
    // Empty, negative or too large fields also give -1. So "6" equals "6.0", "6.x" is below "6.0",
    // and an empty text is below "0".
    auto field = [](const QStringList &list, qsizetype i) -> qlonglong {
        if (i >= list.size())
            return 0;
        bool ok = false;
        const qlonglong n = list.at(i).trimmed().toLongLong(&ok);
        return ok && n >= 0 ? n : -1;
    };
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong fx = field(x, i);
        const qlonglong fy = field(y, i);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return 0;
}

QString ReadEngineVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray marker(EngineVersionMarker);
    // Read in blocks that overlap by the marker's length plus a version's,
    // so a marker that straddles two blocks is still found.
    constexpr qint64 block = 1 << 20;
    const qint64 overlap = marker.size() + 32;
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray data = carry + file.read(block);
        const qsizetype at = data.indexOf(marker);
        // A marker too near the end of the block waits for the next one: it lies within the last
        // `overlap` bytes, so the carry holds it whole and its version follows complete.
        if (at >= 0 && (data.size() - at >= overlap || file.atEnd())) {
            QByteArray version;
            for (qsizetype i = at + marker.size(); i < data.size() && version.size() < 32; ++i) {
                const char c = data.at(i);
                if (c == '\0')
                    break;
                // Any other character before the zero byte ends the whole search with no version;
                // later markers are not tried.
                if ((c < '0' || c > '9') && c != '.')
                    return {};
                version += c;
            }
            return QString::fromLatin1(version);
        }
        carry = data.right(overlap);
    }
    return {};
}

EngineStatus CheckEngineFile(const QString &path, const QString &minimumVersion, QString *version)
{
    const QString stamp = ReadEngineVersion(path);
    if (version)
        *version = stamp;
    // A file that cannot be opened yields an empty stamp too, and so counts as TooOld.
    return !stamp.isEmpty() && CompareVersions(stamp, minimumVersion) >= 0 ? EngineStatus::Found
                                                                             : EngineStatus::TooOld;
}

EngineSearch FindEngine(const QString &folder, const QString &minimumVersion)
{
    EngineSearch result;
    const QString name = QString::fromLatin1(EngineFileName);
    // The first call names the file; the calls with "NoDir" continue that search until it returns
    // an empty path.
    for (QString path = core::GetDirectoryTree(QDir(folder).filePath(name), 2); !path.isEmpty();
         path = core::GetDirectoryTree(u"NoDir"_s, 2)) {
        // The tree search matches names without case; the engine's must match exactly.
        if (QFileInfo(path).fileName() != name)
            continue;
        result.path = path;
        result.status = CheckEngineFile(path, minimumVersion, &result.version);
        // The first exact match decides, even when it is too old; a newer engine further down is
        // not looked for.
        return result;
    }
    return result;
}

QString MinimumEngineVersion()
{
    return QString::number(VersionMajor) + u'.' + QString::number(VersionMinor);
}

QString WrongEngineMessage(const QString &minimumVersion)
{
    return u"Wrong version of Engine. Must be "_s + minimumVersion + u" or above."_s;
}

} // namespace orvix::packaging
