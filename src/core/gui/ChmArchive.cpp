/*
 * Reads files out of a compiled help archive through chm_lib and parses the archive's context map.
 * The handle is opened in the constructor and closed in the destructor; when opening fails it
 * stays null, and each read then gives nullopt, which leaves the map empty.
 */
#include "ChmArchive.h"

#include <QFile>

#include <chm_lib.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

ChmArchive::ChmArchive(const QString &path)
{
    if (!path.isEmpty())
        m_file = chm_open(QFile::encodeName(path).constData());
}

ChmArchive::~ChmArchive()
{
    if (m_file)
        chm_close(m_file);
}

std::optional<QByteArray> ChmArchive::read(const QString &name) const
{
    if (!m_file)
        return std::nullopt;
    // Archive paths begin with a slash, so "contexts.txt" is looked up as "/contexts.txt".
    const QString path = name.startsWith(u'/') ? name : u'/' + name;
    chmUnitInfo info{};
    if (chm_resolve_object(m_file, path.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The buffer can start uninitialised because it is returned just when the whole length was
    // read.
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(m_file, &info, reinterpret_cast<unsigned char *>(bytes.data()), 0,
                                              LONGINT64(info.length));
    if (got < 0 || quint64(got) != info.length)
        return std::nullopt;
    return bytes;
}

QHash<int, QString> HelpContextMap(const ChmArchive &archive)
{
    QHash<int, QString> map;
    const std::optional<QByteArray> text = archive.read(u"contexts.txt"_s);
    if (!text)
        return map;
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        bool ok = false;
        const int context = parts.value(0).toInt(&ok);
        // "12 intro.html" maps 12 to intro.html; a line without a number or without exactly two
        // parts is skipped. A repeated number keeps its last page.
        if (ok && parts.size() == 2)
            map.insert(context, QString::fromUtf8(parts.at(1)));
    }
    return map;
}

} // namespace orvix::core
