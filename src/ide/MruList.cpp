/*
 * Keeps an ordered list of file paths in memory, newest at index 0, and carries it to and from the
 * settings. AddMRUItem is the entry point that keeps a file from being listed twice: it searches
 * first, then either moves or inserts. Loading goes through it too, so saved duplicates merge.
 */
#include "MruList.h"

#include "core/Settings.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the spelling decides as soon
    // as either file is missing.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

int MruList::FindMRUItem(const QString &item) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (sameFile(m_entries.at(i), item))
            return int(i);
    }
    return -1;
}

void MruList::RemoveMRUItem(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

void MruList::InsertMRUItem(const QString &item)
{
    // No search for duplicates here; a caller that has not looked for the item first can list it
    // twice.
    m_entries.prepend(item);
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
}

void MruList::MoveMRUItemToTop(const QString &item, int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    m_entries.prepend(item);
}

void MruList::AddMRUItem(const QString &item)
{
    const int index = FindMRUItem(item);
    if (index < 0)
        InsertMRUItem(item);
    else
        MoveMRUItemToTop(item, index);
}

void MruList::LoadMRUList()
{
    QStringList saved;
    for (int i = 0;; ++i) {
        const QString value = core::GetSetting(u"MRUFiles"_s, QString::number(i), QString());
        if (value.isEmpty())
            break;
        saved.append(value);
    }
    // Each add lands on top, so the oldest goes in first: saved A, B, C are added as C, B, A and
    // stand as A, B, C again.
    for (qsizetype i = saved.size() - 1; i >= 0; --i)
        AddMRUItem(saved.at(i));
}

void MruList::SaveMRUList() const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        core::SaveSetting(u"MRUFiles"_s, QString::number(i), m_entries.at(i));
    // An empty value ends the list, so an entry removed during the run does
    // not come back from the value saved below it last time.
    if (m_entries.size() < MaxEntries)
        core::SaveSetting(u"MRUFiles"_s, QString::number(m_entries.size()), QString());
}

QString MruCaption(int index, const QString &path)
{
    // Doubled before the number goes in front, so that the number's own "&" still marks the key:
    // index 0 with "R&D" gives "&1 R&&D".
    QString caption = QString(path).replace(u"&"_s, u"&&"_s);
    if (index >= 0 && index < 9)
        caption.prepend(u'&' + QString::number(index + 1) + u' ');
    return caption;
}

} // namespace orvix::ide
