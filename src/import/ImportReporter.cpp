/*
 * Keeps a reader's log as one growing string and its bar as plain numbers; the whole text must
 * equal CLS, blanks included, for a call to clear the log.
 */
#include "ImportReporter.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

void StatusLog::AddToStatus(const QString &text)
{
    if (text.compare(u"CLS"_s, Qt::CaseInsensitive) == 0)
        this->text.clear();
    else
        this->text += text;
}

void StatusLog::AddToStatusCR(const QString &text)
{
    if (text.compare(u"CLS"_s, Qt::CaseInsensitive) == 0)
        this->text.clear();
    else
        this->text += text + u"\r\n"_s;
}

void StatusLog::SetBar(int minimum, int maximum, int value)
{
    barMinimum = minimum;
    barMaximum = maximum;
    barValue = value;
}

} // namespace orvix::import
