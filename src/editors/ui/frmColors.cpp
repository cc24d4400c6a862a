/*
 * Lets the author pick one of eight colours and hands the choice back through intFormColor(). A
 * click on a swatch passes its index to m_picker, and showCurrent then draws the sample and its
 * text from the picker. m_formColor keeps the colour given at construction until Update copies the
 * picker's result into it, so a caller reading it after Exit or Esc gets the old colour.
 */
#include "frmColors.h"

#include "core/HelpContexts.h"
#include "core/Palette.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/gui/HelpWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
// A QLabel leaves its background unpainted by default, so auto-fill is switched on for the Window
// colour to show. The fore colour serves both the text and the plain box frame.
void paintLabel(QLabel *label, unsigned int back, unsigned int fore)
{
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, core::ToQColor(back));
    pal.setColor(QPalette::WindowText, core::ToQColor(fore));
    label->setPalette(pal);
}
} // namespace

frmColors::frmColors(int type, unsigned int formColor, QWidget *parent)
    : QDialog(parent), m_picker(type, formColor), m_formColor(formColor)
{
    setObjectName(u"frmColors"_s);
    setWindowTitle(m_picker.caption());
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(u"Normal Colors"_s, this);
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < 8; ++i) {
        auto *swatch = new QLabel(core::ColorName(core::SpectrumColor(i), 1), frame);
        swatch->setObjectName(u"Label1_"_s + QString::number(i));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMinimumSize(90, 40);
        swatch->setFrameShape(QFrame::Box);
        swatch->setCursor(Qt::PointingHandCursor);
        // Colour 7 gets its name in colour 0, the others in 15, since bright white on white could
        // hardly be read.
        paintLabel(swatch, core::SpectrumColor(i), core::SpectrumColor(i == 7 ? 0 : 15));
        swatch->installEventFilter(this);
        // Two rows of four: swatch 5 goes to row 1, column 1.
        grid->addWidget(swatch, i / 4, i % 4);
        Label1[size_t(i)] = swatch;
    }
    layout->addWidget(frame);
    auto *row = new QHBoxLayout;
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setMinimumSize(60, 40);
    Label3->setFrameShape(QFrame::Box);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    row->addWidget(Label3);
    row->addWidget(Label2, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    CmdUpdate = new QPushButton(u"&Update"_s, this);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    CmdUpdate->setObjectName(u"CmdUpdate"_s);
    cmdExit->setObjectName(u"cmdExit"_s);
    cmdHelp->setObjectName(u"cmdHelp"_s);
    // With auto-default off here and on Help, Exit is the button QDialog gives to Enter.
    CmdUpdate->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);
    buttons->addWidget(CmdUpdate);
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    connect(CmdUpdate, &QPushButton::clicked, this, &frmColors::cmdUpdate_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmColors::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmColors::cmdHelp_Click);
    // Comes last, because it writes to Label2 and Label3, which must exist by then.
    showCurrent();
}

void frmColors::showCurrent()
{
    // The sample carries no text, so the fore colour 0 affects only its frame.
    paintLabel(Label3, m_picker.shownColor(), 0);
    // The text keeps its CR LF; a label breaks on the LF.
    Label2->setText(QString(m_picker.currentText()).remove(u'\r'));
}

// Changes the picker and the sample, not m_formColor, so the author can try several swatches
// before deciding.
void frmColors::Label1_Click(int index)
{
    m_picker.choose(index);
    showCurrent();
}

void frmColors::cmdUpdate_Click()
{
    // Stored before accept, so the new colour is in place when the dialog reports its result.
    m_formColor = m_picker.result();
    accept();
}

void frmColors::cmdExit_Click()
{
    reject();
}

void frmColors::cmdHelp_Click()
{
    core::ShowHelp(core::HelpColourPicker);
}

// The swatches are plain labels without a clicked signal, so their mouse releases are caught here
// and matched by pointer to an index from 0 to 7. Other events go on to QDialog.
bool frmColors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 8; ++i)
            if (watched == Label1[size_t(i)]) {
                Label1_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvix::editors
