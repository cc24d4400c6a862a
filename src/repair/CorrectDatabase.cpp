#include "CorrectDatabase.h"

namespace orvix::repair {

void CorrectDatabase(const QString &path, bool showProgress)
{
    // The numbered corrections are added here one by one; a database needs none yet.
    Q_UNUSED(path);
    Q_UNUSED(showProgress);
}

} // namespace orvix::repair
