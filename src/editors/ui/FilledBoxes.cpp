/*
 * Records what text boxes show at one moment and later tells, by comparing with that record,
 * whether a box was left alone.
 */
#include "FilledBoxes.h"

#include "editors/EntryRow.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvix::editors {

void FilledBoxes::take(const std::vector<const QWidget *> &boxes)
{
    // Each call replaces the whole record. Controls of other kinds are skipped, so leftAsFilled is
    // false for them.
    m_filled.clear();
    for (const QWidget *box : boxes)
        if (qobject_cast<const QPlainTextEdit *>(box) || qobject_cast<const QLineEdit *>(box))
            m_filled.emplace_back(box, textOf(box));
}

bool FilledBoxes::leftAsFilled(const QWidget *box) const
{
    for (const auto &[filled, text] : m_filled)
        if (filled == box)
            return LeftAsRead(textOf(box), text);
    return false;
}

QString FilledBoxes::textOf(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->toPlainText();
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    return QString();
}

} // namespace orvix::editors
