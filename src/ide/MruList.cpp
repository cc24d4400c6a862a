#include "MruList.h"

#include "core/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

int MruList::FindMRUItem(const QString &item) const
{
    const QString wanted = item.toUpper();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).toUpper() == wanted)
            return int(i);
    }
    return -1;
}

void MruList::InsertMRUItem(const QString &item)
{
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
    for (qsizetype i = saved.size() - 1; i >= 0; --i)
        AddMRUItem(saved.at(i));
}

void MruList::SaveMRUList() const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        core::SaveSetting(u"MRUFiles"_s, QString::number(i), m_entries.at(i));
}

} // namespace orvix::ide
