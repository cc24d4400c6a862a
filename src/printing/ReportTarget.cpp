#include "ReportTarget.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

void RecordingTarget::printLine(const QString &text)
{
    ++m_printed;
    m_pages.back() << text.split(u"\r\n"_s);
}

void RecordingTarget::drawRule(double)
{
    ++m_rules;
}

void RecordingTarget::cls()
{
    ++m_cls;
    m_pages.back().clear();
}

void RecordingTarget::newPage()
{
    ++m_newPages;
    m_pages.emplace_back();
}

void RecordingTarget::endDoc()
{
    ++m_endDocs;
}

void RecordingTarget::killDoc()
{
    ++m_killDocs;
}

QStringList RecordingTarget::allLines() const
{
    QStringList all;
    for (const QStringList &page : m_pages)
        all << page;
    return all;
}

} // namespace orvix::printing
