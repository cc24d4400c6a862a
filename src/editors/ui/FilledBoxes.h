#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace orvix::editors {

// What the text boxes of an editor or a settings page showed once the window
// was filled: the one record by which every window tells a box the author
// left alone (LeftAsRead), whose value as read is then neither checked
// again, cut nor written.
class FilledBoxes
{
public:
    // Takes what each box (a multi-line box or a line edit) shows now.
    void take(const std::vector<const QWidget *> &boxes);
    // Whether `box` still shows what it showed when taken; false for a box not taken.
    bool leftAsFilled(const QWidget *box) const;
    // The text a multi-line box or a line edit shows ("" for another control).
    static QString textOf(const QWidget *box);

private:
    std::vector<std::pair<const QWidget *, QString>> m_filled;
};

} // namespace orvix::editors
