/*
 * Builds the two About dialogs from shared helpers: each constructor creates its labels, picture
 * and buttons, hands them to layOut, and only then asks AboutOrvix or AboutAdventure for the
 * texts. The adventure's box starts with placeholders, which remain where the description, contact
 * or picture is absent. The widgets are children of their dialog, which deletes them.
 */
#include "frmAboutOrvix.h"

#include "AboutTexts.h"
#include "core/CoreState.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// The parent owns the label. Word wrap makes its height depend on the width it gets, and the
// selection flag lets the user copy the text with the mouse.
QLabel *wrappingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The icon comes from the current style, so its look can differ between platforms.
QPixmap defaultPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64);
}

// Works from the label's current font, so 9 points become 11; a second call on the same label
// would enlarge it again.
void emphasise(QLabel *title)
{
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    title->setFont(font);
}

// Picture left, texts right, OK and System Info below: the layout both boxes share.
void layOut(QDialog *dialog, QLabel *image, const std::initializer_list<QLabel *> &labels, QPushButton *ok,
            QPushButton *sysInfo)
{
    auto *texts = new QVBoxLayout;
    for (QLabel *label : labels)
        texts->addWidget(label);
    // Takes up the spare height, so the labels stay together at the top.
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    // Factor 1 against the picture's 0 gives added width to the texts.
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    // Created on the dialog, this becomes the dialog's own layout, and the nested layouts added to
    // it pass into its ownership.
    auto *main = new QVBoxLayout(dialog);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // The dialog as context object ends the connection when it is destroyed. Unlike OK, this
    // button leaves the box open.
    QObject::connect(sysInfo, &QPushButton::clicked, dialog, [] { StartSysInfo(); });
    ok->setDefault(true);
    dialog->setMinimumWidth(460);
}

} // namespace

frmAboutOrvix::frmAboutOrvix(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAboutOrvix"_s);
    lblTitle = wrappingLabel(this);
    lblDescription = wrappingLabel(this);
    lblVersion = wrappingLabel(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(defaultPicture());
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdSysInfo = new QPushButton(u"&System Info..."_s, this);
    emphasise(lblTitle);
    layOut(this, Image1, {lblTitle, lblDescription, lblVersion}, cmdOK, cmdSysInfo);

    const AboutOrvixTexts t = AboutOrvix(coreState().RunMode);
    setWindowTitle(t.caption);
    lblTitle->setText(t.title);
    lblDescription->setText(t.description);
    lblVersion->setText(t.version);
    // Has to follow the texts, because the size wanted depends on their length.
    adjustSize();
}

frmAboutAdventure::frmAboutAdventure(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAboutAdventure"_s);
    setWindowTitle(u"About MyApp"_s);
    lblTitle = wrappingLabel(this);
    lblTitle->setText(u"AdventureTitle"_s);
    lblVersion = wrappingLabel(this);
    lblVersion->setText(u"Adventure Version"_s);
    lblAuthor = wrappingLabel(this);
    lblAuthor->setText(u"Adventure Author"_s);
    lblDescription = wrappingLabel(this);
    lblDescription->setText(u"No description available"_s);
    lblContactInfo = wrappingLabel(this);
    lblContactInfo->setText(u"No Contact Information available"_s);
    Image1 = new QLabel(this);
    Image1->setPixmap(defaultPicture());
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdSysInfo = new QPushButton(u"&System Info..."_s, this);
    emphasise(lblTitle);
    layOut(this, Image1, {lblTitle, lblVersion, lblAuthor, lblDescription, lblContactInfo}, cmdOK, cmdSysInfo);

    const AboutAdventureTexts t = AboutAdventure();
    if (!t.loaded) {
        // Replaces the relative size set by emphasise with a fixed 14 points.
        QFont font = lblTitle->font();
        font.setPointSize(14);
        font.setBold(true);
        lblTitle->setFont(font);
        lblTitle->setText(u"No Adventure Loaded"_s);
        for (QLabel *label : {lblVersion, lblAuthor, lblDescription, lblContactInfo})
            label->clear();
        // The caption set at the start and the standard picture stay as they are.
        return;
    }
    setWindowTitle(t.caption);
    lblTitle->setText(t.title);
    lblVersion->setText(t.version);
    lblAuthor->setText(t.author);
    // Tests for presence, not length: a description that is present but empty still replaces the
    // placeholder.
    if (t.description)
        lblDescription->setText(*t.description);
    if (t.contact)
        lblContactInfo->setText(*t.contact);
    if (t.picture) {
        QPixmap picture;
        // Data that cannot be decoded leaves the standard picture. Scaling keeps the proportions
        // and works both ways: 320 by 200 becomes 160 by 100, and 40 by 20 becomes 160 by 80.
        if (picture.loadFromData(*t.picture))
            Image1->setPixmap(picture.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    adjustSize();
}

} // namespace orvix::core
