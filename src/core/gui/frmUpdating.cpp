/*
 * Shows one short text as both label and window caption. The constructor picks it from the shared
 * state once, so later changes to that state need a call of setText.
 */
#include "frmUpdating.h"

#include "core/CoreState.h"
#include "core/SharedWindows.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

// Qt::Window makes this a window of its own even with a parent, and the customised hints ask for a
// title bar without a close button.
frmUpdating::frmUpdating(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(u"frmUpdating"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignCenter);
    QFont font = Label1->font();
    font.setPointSize(font.pointSize() + 2);
    font.setBold(true);
    Label1->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(Label1);
    setMinimumWidth(360);
    const CoreState &state = coreState();
    setText(core::UpdatingText(state.UpgradeMarker, state.SearchFileName));
}

void frmUpdating::setText(const QString &text)
{
    Label1->setText(text);
    setWindowTitle(text);
}

QString frmUpdating::text() const
{
    return Label1->text();
}

} // namespace orvix::core
