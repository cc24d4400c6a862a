/*
 * Decides whether an entry number fits its column and words the refusal when it does not, so one
 * returned string carries both verdict and reason.
 */
#include "EntryNumbers.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString EntryNumberRefusal(int number, const QString &w1, const QString &w2, int process)
{
    // 32767 still passes; 32768 is refused.
    if (number >= 0 && number <= HighestEntryNumber)
        return QString();
    return u"Table ProcessTables: the entry "_s + w1 + u' ' + w2 + u" of process "_s + QString::number(process)
           + u" would be entry number "_s + QString::number(number) + u", past "_s
           + QString::number(HighestEntryNumber) + u", the highest number a process entry can have."_s;
}

} // namespace orvix::adventure
