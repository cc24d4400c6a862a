// The adventure settings editor: the window and its tabs, the Adventure
// Settings, Starting Info, 'About' and Source pages, loading the row, the
// checks as the focus moves, and Update.
#include "frmOrvAdvSettings.h"

#include "frmColors.h"


#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"
#include "engine/Midi.h"
#include "text/TextOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
// The tab index of the Sound page, which follows from the order of the build calls in the
// constructor: settings 0, starting info 1, fonts 2, pictures 3, about 4, sound 5. Moving a call
// means changing this, the list in cmdHelp_Click() and the page 0 used by printWidthTaken().
constexpr int kSoundPage = 5;

// The print width: a number typed above the range becomes the highest at
// once, where it shows (500 becomes 80 as its last digit is typed); one below
// it is taken while typing, so 55 can be typed digit by digit, and brought
// into the range when editing ends.
class PrintWidthBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override
    {
        // Intermediate lets typing go on, so the box can be emptied before a new number is typed.
        if (text.isEmpty())
            return QValidator::Intermediate;
        bool ok = false;
        const int value = text.toInt(&ok);
        // Invalid keeps the keystroke out of the box. Letters fail the conversion, and a fifth
        // character is refused whatever the number, so 00040 cannot be typed although it means 40.
        if (!ok || text.size() > 4)
            return QValidator::Invalid;
        if (value > maximum()) {
            // Both arguments are references, so the box shows the new text. The cursor has to move
            // with it: after 500 it stands at 3, which is past the end of 80.
            text = QString::number(maximum());
            pos = int(text.size());
            return QValidator::Acceptable;
        }
        return value >= minimum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Qt calls this when editing ends on a text that is not yet acceptable. A number is brought
    // into the range; an empty box does not convert and gets back the value it last held.
    void fixup(QString &text) const override
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        text = QString::number(ok ? std::clamp(value, minimum(), maximum()) : this->value());
    }
};
} // namespace

frmOrvAdvSettings::frmOrvAdvSettings(const QString &runMode, QWidget *parent)
    : QDialog(parent), m_runMode(runMode), m_engineMode(runMode == u"Engine"_s),
      m_sound([this](int ms) { waitMs(ms); })
{
    setObjectName(u"frmOrvAdvSettings"_s);
    setWindowTitle(u"Adventure Settings Editor"_s);
    auto *layout = new QVBoxLayout(this);
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(u"TabStrip1"_s);
    layout->addWidget(TabStrip1);
    buildSettingsPage();
    buildStartingInfoPage();
    buildFontsPage();
    buildPicturesPage();
    buildAboutPage();
    buildSoundPage();
    buildSourcePage();

    // Connected only once the pages are built: the controls have to exist, and the currentChanged
    // signal that the first added tab causes must not reach TabStrip1_Click().
    connect(TabStrip1, &QTabWidget::currentChanged, this, &frmOrvAdvSettings::TabStrip1_Click);
    // The signals clicked and activated come from the author's actions alone, so filling these
    // controls in Form_Load() does not run their handlers. The currentIndexChanged, valueChanged
    // and toggled connections below also fire when code changes the control.
    connect(chkCharSets, &QCheckBox::clicked, this, &frmOrvAdvSettings::chkCharSets_Click);
    connect(chkGraphics, &QCheckBox::clicked, this, &frmOrvAdvSettings::chkGraphics_Click);
    connect(cboFont, &QComboBox::activated, this, [this] { cboFont_Validate(); });
    connect(cboFontSize, &QComboBox::activated, this, [this] { cboFontSize_Validate(); });
    connect(cmdGetPic, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdGetPic_Click);
    connect(cmdGetAbout, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdGetAbout_Click);
    connect(cboDevice, &QComboBox::currentIndexChanged, this, &frmOrvAdvSettings::cboDevice_Click);
    connect(cboChannel, &QComboBox::currentIndexChanged, this, &frmOrvAdvSettings::cboChannel_Click);
    connect(cboVoice, &QComboBox::currentIndexChanged, this, &frmOrvAdvSettings::cboVoice_Click);
    connect(hsVolume, &QSlider::valueChanged, this, [this](int v) { m_sound.SetVolume(v); });
    connect(hsBalance, &QSlider::valueChanged, this, [this](int v) { m_sound.setBalance(v); });
    connect(chkOnOff, &QCheckBox::toggled, this,
            [this](bool on) { chkOnOff->setText(on ? u"Sound ON"_s : u"Sound OFF"_s); });
    connect(cmdTest, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdTest_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdInfo_Click);

    // Wide enough for every tab's caption side by side.
    setMinimumSize(820, 560);

    // This signal covers the whole program, so focusMoved() has to sort out the moves inside this
    // window, and the destructor has to cut the connection before the controls go.
    connect(qApp, &QApplication::focusChanged, this, &frmOrvAdvSettings::focusMoved);

    // A cancelled picker gives nullopt and not the colour passed in, so a caller can tell a cancel
    // from choosing the same colour again.
    pickColour = [this](int type, unsigned int color) -> std::optional<unsigned int> {
        frmColors picker(type, color, this);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.intFormColor();
    };
}

// Adventure Settings.
void frmOrvAdvSettings::buildSettingsPage()
{
    QVBoxLayout *body = nullptr;
    addPage(u"Adventure Settings"_s, u"Adventure type/use pics/char sets/Save Pics/Print Width"_s,
            u"Adventure Settings"_s, core::HelpSettingsType, body);
    auto *typeBox = new QGroupBox(u"Type Information"_s);
    auto *typeForm = new QFormLayout(typeBox);
    cboAdvenType = new QComboBox;
    cboAdvenType->setObjectName(u"cboAdvenType"_s);
    typeForm->addRow(u"Adventure Type"_s, cboAdvenType);
    Label24 = new QLabel;
    Label24->setObjectName(u"Label24"_s);
    typeForm->addRow(Label24);
    chkGraphics = new QCheckBox(u"Pictures"_s);
    chkGraphics->setObjectName(u"chkGraphics"_s);
    chkCharSets = new QCheckBox(u"Char. Sets"_s);
    chkCharSets->setObjectName(u"chkCharSets"_s);
    typeForm->addRow(chkGraphics);
    typeForm->addRow(chkCharSets);
    body->addWidget(typeBox);
    auto *widthForm = new QFormLayout;
    cboPrintWidth = new PrintWidthBox;
    cboPrintWidth->setObjectName(u"cboPrintWidth"_s);
    cboPrintWidth->setRange(PrintWidthMin, PrintWidthMax);
    cboPrintWidth->setSingleStep(PrintWidthStep);
    cboPrintWidth->setValue(40);
    widthForm->addRow(u"Print Width:"_s, cboPrintWidth);
    body->addLayout(widthForm);
    body->addStretch();
}

// Starting Info.
void frmOrvAdvSettings::buildStartingInfoPage()
{
    QVBoxLayout *body = nullptr;
    addPage(u"Starting Info"_s, u"Adventure starting information"_s, u"Adventure Starting Information"_s,
            core::HelpSettingsStart, body);
    auto *startForm = new QFormLayout;
    txtMaxObjects = new QLineEdit;
    txtMaxObjects->setObjectName(u"txtMaxObjects"_s);
    txtMaxWeight = new QLineEdit;
    txtMaxWeight->setObjectName(u"txtMaxWeight"_s);
    Label8 = new QLabel(u"Maximum Weight:"_s);
    startForm->addRow(u"Maximum Objects that can be carried: "_s, txtMaxObjects);
    startForm->addRow(Label8, txtMaxWeight);
    body->addLayout(startForm);
    body->addStretch();
}

// 'About' Settings.
void frmOrvAdvSettings::buildAboutPage()
{
    QVBoxLayout *body = nullptr;
    addPage(u"'About' Settings"_s, u"General settings for this adventure"_s, u"'About' Settings"_s,
            core::HelpSettingsAbout, body);
    auto *aboutForm = new QFormLayout;
    txtAdventureName = new QLineEdit;
    txtAdventureName->setObjectName(u"txtAdventureName"_s);
    txtAuthor = new QPlainTextEdit;
    txtAuthor->setObjectName(u"txtAuthor"_s);
    txtAuthor->setMaximumHeight(50);
    txtSaveName = new QLineEdit;
    txtSaveName->setObjectName(u"txtSaveName"_s);
    txtVersion = new QLineEdit;
    txtVersion->setObjectName(u"txtVersion"_s);
    txtAdvDesc = new QPlainTextEdit;
    txtAdvDesc->setObjectName(u"txtAdvDesc"_s);
    txtAdvDesc->setMaximumHeight(70);
    txtContactInfo = new QPlainTextEdit;
    txtContactInfo->setObjectName(u"txtContactInfo"_s);
    txtContactInfo->setMaximumHeight(50);
    aboutForm->addRow(u"Adventure Name:"_s, txtAdventureName);
    aboutForm->addRow(u"Author:"_s, txtAuthor);
    aboutForm->addRow(u"Save Name:"_s, txtSaveName);
    auto *saveNote = new QLabel(
        u"(This can be used with Multi-Part Adventures. The Adventure will be saved under this name and the other "
        "part can be named the same thing so there is not a save name Loading error.)"_s);
    saveNote->setWordWrap(true);
    aboutForm->addRow(saveNote);
    aboutForm->addRow(u"Adventure Version:"_s, txtVersion);
    aboutForm->addRow(u"Adventure Desc:"_s, txtAdvDesc);
    aboutForm->addRow(u"Contact Info:"_s, txtContactInfo);
    body->addLayout(aboutForm);
}

// Source, in developer mode only.
void frmOrvAdvSettings::buildSourcePage()
{
    QVBoxLayout *body = nullptr;
    if (core::coreState().DeveloperMode) {
        QWidget *page = addPage(u"Source"_s, u"Source of the Adventure"_s, u"Source"_s, core::HelpSettingsType, body);
        page->setProperty("key", u"Source"_s);
    }
    // The box is made in either mode because Form_Load() and formRow() use it regardless. Outside
    // developer mode it stays a hidden child of the window, which still owns and deletes it.
    cboSource = new QComboBox(this);
    cboSource->setObjectName(u"cboSource"_s);
    cboSource->addItems(AdventureSources);
    if (core::coreState().DeveloperMode) {
        body->addWidget(cboSource);
        body->addStretch();
    } else
        cboSource->hide();
}

frmOrvAdvSettings::~frmOrvAdvSettings()
{
    // The controls die after this and move the focus as they go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The preview moves the program's character set and font size; a game
    // in the engine, or an Exit, must find them as they were.
    if (m_loaded && (!m_updated || m_engineMode)) {
        // An Update made in the IDE skips this block and leaves the new settings in force. In
        // engine mode they are put back even after an Update.
        core::CoreState &cs = core::coreState();
        cs.UseCharSets = m_atOpening.useCharSets;
        cs.UseGraphics = m_atOpening.useGraphics;
        cs.CurrentFontSize = m_atOpening.fontSize;
        cs.GlyphSize = m_atOpening.glyphSize;
        text::CHARSET(m_atOpening.charSet);
    }
    m_sound.stop();
    if (m_loaded)
        m_sound.CloseMIDI();
    if (m_ownOutput)
        engine::soundState().Output = m_previousOutput;
}

// Builds the frame the pages share: a titled box with Update, Exit and Help below it. The layout
// inside the box is handed back through body for the caller to fill; the tab widget takes
// ownership of the page.
QWidget *frmOrvAdvSettings::addPage(const QString &caption, const QString &tip, const QString &heading, int help,
                                    QVBoxLayout *&body)
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *frame = new QGroupBox(heading);
    body = new QVBoxLayout(frame);
    outer->addWidget(frame, 1);
    auto *buttons = new QHBoxLayout;
    auto *update = new QPushButton(u"&Update"_s);
    auto *exitButton = new QPushButton(u"&Exit"_s);
    auto *helpButton = new QPushButton(u"&Help"_s);
    // Read before addTab(), so the count equals the index the new page is about to get; the third
    // page's Update button is named cmdUpdate_2.
    const int index = TabStrip1->count();
    update->setObjectName(u"cmdUpdate_"_s + QString::number(index));
    exitButton->setObjectName(u"cmdExit_"_s + QString::number(index));
    helpButton->setObjectName(u"cmdHelp_"_s + QString::number(index));
    for (QPushButton *b : {update, exitButton, helpButton}) {
        // Enter in a text box must not press one of these buttons, and a click must not move the
        // focus. Without NoFocus, clicking Exit would count as leaving the current box and could
        // start its check.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(update, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdUpdate_Click);
    connect(exitButton, &QPushButton::clicked, this, &frmOrvAdvSettings::cmdExit_Click);
    connect(helpButton, &QPushButton::clicked, this, [help] { core::ShowHelp(help); });
    TabStrip1->addTab(page, caption);
    TabStrip1->setTabToolTip(index, tip);
    return page;
}

// Fills the window from the adventure row; false, after showing why, when the row cannot be read.
// The order matters: the program's settings are saved before the load functions change them, and
// the texts and the row to compare with are taken last, when the controls are complete.
bool frmOrvAdvSettings::Form_Load()
{
    try {
        m_row = ReadAdventureSettings();
    } catch (const core::OrvixError &e) {
        core::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    {
        const core::CoreState &cs = core::coreState();
        // Must come before loadTypeAndTexts(), which overwrites UseGraphics and UseCharSets with
        // the row's values; the destructor restores from this copy.
        m_atOpening = {cs.UseCharSets, cs.UseGraphics, cs.CurrentCharSet, cs.CurrentFontSize, cs.GlyphSize};
    }
    // Two sources are kept apart: the program's current adventure type decides the print width and
    // the weight box, the type stored in the row decides the type list and whether the font size
    // can be changed.
    const bool brenn = core::coreState().AdventureType == u"Brenn"_s;
    const bool rowBrenn = m_row.AdvenType == u"Brenn"_s;

    loadTypeAndTexts(brenn, rowBrenn);
    loadPicturesAndFonts(rowBrenn);
    loadSoundPage();

    // A source missing from the list selects nothing (index -1), and formRow() then keeps the
    // stored one.
    cboSource->setCurrentIndex(cboSource->findText(m_row.Source));

    if (m_engineMode) {
        m_curPage = kSoundPage;
        for (int i = 0; i < TabStrip1->count(); ++i)
            TabStrip1->setTabVisible(i, i == kSoundPage);
    }
    {
        // Blocked so that choosing the first page does not run TabStrip1_Click() as if the author
        // had clicked a tab.
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(m_curPage);
    }
    FontTest();
    // Taken when the boxes hold their final texts. Any text put into them by code after this point
    // would count as typed by the author, and so be checked and stored.
    m_filled.take({txtAdventureName, txtAuthor, txtSaveName, txtVersion, txtAdvDesc, txtContactInfo, txtMaxObjects,
                   txtMaxWeight});
    // The state to compare with comes from formRow() and not from m_row, because filling alone can
    // alter values: a width outside the range is clamped and the bass becomes 60. Compared with
    // m_row, an untouched window could ask about discarding changes. It needs m_filled, so it
    // comes after take().
    m_shown = formRow();
    return true;
}

// The second argument has to be the stored value that belongs to the same box. QPlainTextEdit
// gives line ends back as LF alone, so a stored text with CR LF would otherwise look edited and be
// rewritten.
QString frmOrvAdvSettings::textOf(const QWidget *box, const QString &asRead) const
{
    // A box that shows what it was filled with hands on the value as read,
    // byte for byte, whatever the box made of its line ends.
    return m_filled.leftAsFilled(box) ? asRead : FilledBoxes::textOf(box);
}

void frmOrvAdvSettings::loadTypeAndTexts(bool brenn, bool rowBrenn)
{
    txtAdventureName->setText(m_row.AdvName);
    txtAuthor->setPlainText(m_row.Author);
    txtSaveName->setText(m_row.SaveName);
    txtVersion->setText(m_row.Version);
    txtMaxWeight->setText(m_row.MaxWeight);
    txtMaxObjects->setText(m_row.MaxObj);
    if (!brenn) {
        cboPrintWidth->setValue(ClampPrintWidth(m_row.DefPrintWidth));
    } else {
        Label8->hide();
        txtMaxWeight->hide();
        cboPrintWidth->setValue(32);
        cboPrintWidth->setEnabled(false);
        // The hidden weight box takes over the carried objects, and formRow() hands that on: a row
        // read with 10 objects and a weight of 50 gives a weight of 10. As this happens before
        // m_filled.take(), it counts as left as read and is not checked. Editing the objects later
        // does not change it.
        txtMaxWeight->setText(txtMaxObjects->text());
    }

    m_back = m_row.BackColor;
    m_text = m_row.TextColor;
    paintSwatch(lblBackColor, m_back);
    paintSwatch(lblTextColor, m_text);
    m_fontCode = m_row.Font;
    m_fontSize = m_row.FontSize;

    // The list offers only the types the adventure may change to, so Brenn and the other two
    // cannot be swapped for each other.
    if (rowBrenn) {
        cboAdvenType->addItem(u"Brenn"_s);
        Label24->setText(u"Brenn games may not be changed to ORV"_s);
        txtMaxWeight->setEnabled(false);
    } else {
        cboAdvenType->addItems({u"ORV"_s, u"Orvix"_s});
        cboAdvenType->setCurrentIndex(cboAdvenType->findText(m_row.AdvenType));
        Label24->setText(u"ORV & Orvix games may not be changed to Brenn"_s);
        txtMaxWeight->setEnabled(true);
    }
    chkGraphics->setChecked(m_row.Graphics);
    chkCharSets->setChecked(m_row.CharSets);
    // The program's own switches follow the row while the window is open, for the preview; the
    // destructor puts the old ones back unless an Update in the IDE keeps them.
    core::coreState().UseGraphics = m_row.Graphics;
    core::coreState().UseCharSets = m_row.CharSets;
    chkGraphicInDB->setChecked(m_row.GraphicsInDB);
}

void frmOrvAdvSettings::loadPicturesAndFonts(bool rowBrenn)
{
    showPicture(Image1, u"defpicgraphic"_s, m_row.DefPicLoc);
    m_defPic = m_row.DefPicLoc;

    fillFonts(m_row.CharSets, -1);
    const ListEntries sizes = SizeEntries();
    cboFontSize->addItems(sizes.texts);
    // A stored size the list lacks stays offered: the list may be disabled,
    // and Update would otherwise be refused for good.
    if (!sizes.codes.contains(m_row.FontSize) && m_row.FontSize > 0)
        cboFontSize->addItem(QString::number(m_row.FontSize));
    // The lookup is by text, so it also finds a size added just above. A stored size of 0 or less
    // that the list lacks leaves nothing selected.
    cboFontSize->setCurrentIndex(cboFontSize->findText(QString::number(m_row.FontSize)));
    cboFontSize->setEnabled(!(rowBrenn || m_row.AdvenType == u"ORV"_s));

    if (m_row.HasAdvDesc) {
        txtAdvDesc->setPlainText(m_row.AdvDesc);
        showPicture(Image2, u"advpicgraphic"_s, m_row.AdvPicLoc);
        m_aboutPic = m_row.AdvPicLoc;
    }
    txtContactInfo->setPlainText(m_row.AdvContactInfo);
}

std::vector<std::pair<QWidget *, std::pair<AboutBox, QString>>> frmOrvAdvSettings::aboutTexts() const
{
    std::vector<std::pair<QWidget *, std::pair<AboutBox, QString>>> texts;
    // The order of this list is the order of Update's checks. cmdUpdate_Click() also slips in the
    // maximum of objects when it reaches txtSaveName, so moving that entry moves that check too.
    for (const auto &[box, about] : {std::pair<QWidget *, AboutBox>{txtAdvDesc, AboutBox::Description},
                                     {txtAdventureName, AboutBox::AdventureName},
                                     {txtAuthor, AboutBox::Author},
                                     {txtContactInfo, AboutBox::ContactInfo},
                                     {txtSaveName, AboutBox::SaveName},
                                     {txtVersion, AboutBox::Version}})
        texts.push_back({box, {about, textOf(box, AboutBoxText(m_row, about))}});
    return texts;
}

// Runs the one check that belongs to the control. A control without a check, such as a slider or a
// check box, passes.
bool frmOrvAdvSettings::validate(QWidget *control)
{
    for (const auto &[box, text] : aboutTexts())
        if (control == box)
            return CheckChangedAboutBox(text.first, text.second, m_row);
    if (control == txtMaxObjects)
        return maxObjectsPasses();
    if (control == txtMaxWeight)
        return maxWeightPasses();
    if (control == cboFont)
        return cboFont_Validate();
    if (control == cboFontSize)
        return cboFontSize_Validate();
    return true;
}

// The numbers of the Starting Info page: a box left as read is not checked
// again, as the texts of the 'About' page are not.
bool frmOrvAdvSettings::maxObjectsPasses() const
{
    return m_filled.leftAsFilled(txtMaxObjects) || CheckMaxObjects(txtMaxObjects->text());
}

bool frmOrvAdvSettings::maxWeightPasses() const
{
    return m_filled.leftAsFilled(txtMaxWeight) || CheckMaxWeight(txtMaxWeight->text());
}

void frmOrvAdvSettings::focusMoved(QWidget *old, QWidget *now)
{
    // A null widget means the program gained or lost the focus, and one outside this window
    // belongs to another dialog; neither counts as leaving a box. m_validating leaves out the
    // moves that happen while a check has its message open.
    if (m_validating || !m_loaded || !old || !now || !isAncestorOf(old) || !isAncestorOf(now))
        return;
    // The check runs once the focus change is over: its message box must not
    // run inside the change (a page being hidden, a window closing).
    QPointer<QWidget> left(old);
    // By the time this runs, the box may be deleted, which the QPointer shows as null, the window
    // may be hidden, or a sound test may have started; the check is then dropped.
    QTimer::singleShot(0, this, [this, left] {
        if (!left || !isVisible() || m_sound.testing())
            return;
        m_validating = true;
        const bool ok = validate(left);
        m_validating = false;
        if (!ok) {
            // Back to the page of the refused box, when a tab click left it.
            for (int i = 0; i < TabStrip1->count(); ++i)
                if (TabStrip1->widget(i)->isAncestorOf(left))
                    TabStrip1->setCurrentIndex(i);
            activateWindow();
            // The right page has to be current by now, since a box on a hidden page cannot take
            // the focus.
            left->setFocus();
        }
    });
}

void frmOrvAdvSettings::TabStrip1_Click(int index)
{
    // The engine gets the Sound page alone, so any other choice is turned back. The block keeps
    // setCurrentIndex() from calling this function again.
    if (m_engineMode) {
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(kSoundPage);
        return;
    }
    m_curPage = index;
}

// Gathers what an Update would store, without touching a control, since Form_Load() and changed()
// call it too. It starts from a copy of m_row, so fields without a control keep their stored
// values.
AdventureSettingsRow frmOrvAdvSettings::formRow() const
{
    AdventureSettingsRow r = m_row;
    // With no voice selected the index is -1, which is stored as voice 0.
    r.DefSndVoice = std::max(0, cboVoice->currentIndex());
    r.DefSndBal = hsBalance->value();
    r.DefSndVol = hsVolume->value();
    r.DefSndChan = m_sound.intChannel;
    r.DefSndDev = m_sound.intDevNum;
    // Always 60, whatever was read. As m_shown is built here as well, this never counts as a
    // change by the author.
    r.DefSndBass = 60;
    r.DefSndDevName = cboDevice->currentText();
    r.Sound = chkOnOff->isChecked();
    r.AdvName = textOf(txtAdventureName, m_row.AdvName);
    r.Author = textOf(txtAuthor, m_row.Author);
    r.SaveName = textOf(txtSaveName, m_row.SaveName);
    r.Version = textOf(txtVersion, m_row.Version);
    r.MaxObj = txtMaxObjects->text();
    // A Brenn adventure's weight box holds the carried objects as read.
    r.MaxWeight = txtMaxWeight->text();
    r.Font = m_fontCode;
    r.FontSize = m_fontSize;
    r.BackColor = m_back;
    r.TextColor = m_text;
    r.DefPrintWidth = cboPrintWidth->value();
    r.DefPicLoc = m_defPic;
    // A stored type that the list does not offer leaves index -1; the row's own value is then kept
    // and not replaced by an empty text.
    r.AdvenType = cboAdvenType->currentIndex() >= 0 ? cboAdvenType->currentText() : m_row.AdvenType;
    r.Graphics = chkGraphics->isChecked();
    r.CharSets = chkCharSets->isChecked();
    r.GraphicsInDB = chkGraphicInDB->isChecked();
    r.AdvDesc = textOf(txtAdvDesc, m_row.AdvDesc);
    r.AdvPicLoc = m_aboutPic;
    r.AdvContactInfo = textOf(txtContactInfo, m_row.AdvContactInfo);
    r.Source = cboSource->currentIndex() >= 0 ? cboSource->currentText() : m_row.Source;
    return r;
}

bool frmOrvAdvSettings::changed() const
{
    // Compares values, not keystrokes: a width changed from 40 to 60 and back to 40 leaves the
    // window unchanged, and Esc then closes it without a question.
    return m_loaded && !(formRow() == m_shown);
}

bool frmOrvAdvSettings::printWidthTaken()
{
    // The box keeps its last whole value while a number below the range is
    // typed: Update stores what the box shows, never that value unseen.
    const QString typed = cboPrintWidth->text().trimmed();
    // The text has to be read before this call, which ends the editing, runs fixup() and rewrites
    // the box. Update takes no focus, so a typed 5 is still there when it is clicked; it now
    // becomes the minimum, no longer matches what was typed, and is refused with the corrected
    // number on show.
    cboPrintWidth->interpretText();
    if (typed == QString::number(cboPrintWidth->value()))
        return true;
    TabStrip1->setCurrentIndex(0);
    cboPrintWidth->setFocus();
    core::prompts().message(u"Print Width must be from "_s + QString::number(PrintWidthMin) + u" to "_s
                                + QString::number(PrintWidthMax),
                            u"Error"_s);
    return false;
}

// Checks, stores and closes; true only when the row was written. Each refusal returns at once and
// leaves the window open with everything that was typed.
bool frmOrvAdvSettings::cmdUpdate_Click()
{
    if (m_sound.testing())
        return false;
    // In engine mode the pages with these boxes are hidden, so their checks are skipped; the voice
    // test and the print width below are asked for in both modes.
    if (!m_engineMode) {
        if (!cboFontSize_Validate() || !cboFont_Validate())
            return false;
        // In the order Update has always checked them: the texts, the
        // maximum of objects, then the save name and the version.
        for (const auto &[box, text] : aboutTexts()) {
            if (box == txtSaveName && !maxObjectsPasses())
                return false;
            if (!CheckChangedAboutBox(text.first, text.second, m_row))
                return false;
        }
        if (!maxWeightPasses())
            return false;
    }
    if (!m_sound.blnTested) {
        core::prompts().message(u"You must Test Voice before I can update!"_s, u"Error"_s);
        return false;
    }
    if (!printWidthTaken())
        return false;
    const AdventureSettingsRow r = formRow();
    try {
        WriteAdventureSettings(r, m_engineMode);
    } catch (const core::OrvixError &e) {
        core::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    m_row = r;
    // Set before the window closes, because the destructor reads it to decide whether the settings
    // found at opening come back.
    m_updated = true;
    accept();
    return true;
}

void frmOrvAdvSettings::cmdExit_Click()
{
    // The mark is undone when reject() returns. That matters when reject() only stops a sound test
    // and the window stays: the next Esc has to ask about changes again.
    const QScopedValueRollback leaving(m_leaving, true);
    reject();
}

void frmOrvAdvSettings::reject()
{
    // During a sound test the first Esc or Exit only stops the test; the window closes at the next
    // one.
    if (m_sound.testing()) {
        m_sound.stop();
        return;
    }
    // Exit leaves at once; Esc and the close box drop what was typed only
    // once the author says so.
    if (!m_leaving && !core::MayDiscardChanges(changed(), windowTitle()))
        return;
    QDialog::reject();
}

void frmOrvAdvSettings::closeEvent(QCloseEvent *event)
{
    if (m_sound.testing()) {
        m_sound.stop();
        // Ends the waiting loop at once, so the test can return instead of sitting out its pause.
        if (m_wait)
            m_wait->quit();
        // The window has to outlive the test that is still running, so this close is refused and
        // the author closes it again. Otherwise QDialog::closeEvent() calls reject(), which asks
        // about changes.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmOrvAdvSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Releasing a mouse button over either colour swatch counts as a click on it. Returning true
    // ends the event there; everything else goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblBackColor) {
            lblBackColor_Click();
            return true;
        }
        if (watched == lblTextColor) {
            lblTextColor_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOrvAdvSettings::cmdHelp_Click()
{
    // In tab order, indexed by m_curPage; the Source page, last, shares the topic of the first.
    // The clamp keeps the index inside the seven entries.
    static const int contexts[] = {core::HelpSettingsType,     core::HelpSettingsStart, core::HelpSettingsFonts,
                                   core::HelpSettingsPictures, core::HelpSettingsAbout, core::HelpSettingsSound,
                                   core::HelpSettingsType};
    core::ShowHelp(contexts[std::clamp(m_curPage, 0, 6)]);
}

} // namespace orvix::editors

namespace orvix::editors {

// Runs the editor on the current adventure and brings the program's settings in line with the
// stored row. True when the use of character sets differs from before the call, whether or not
// Update was pressed.
bool EditAdventureSettings(QWidget *parent)
{
    core::CoreState &cs = core::coreState();
    const bool charSetsBefore = cs.UseCharSets;
    core::CloseDatabase();
    {
        // The inner block makes the editor's destructor run before the row is read below. Were it
        // to run later, its restoring of the old settings would overwrite the values just taken
        // from the database.
        frmOrvAdvSettings editor(u"IDE"_s, parent);
        if (editor.Form_Load())
            editor.exec();
    }
    try {
        const core::RecordsetPtr rs = core::Recordset::open(
            core::AdventureConnection(), u"SELECT graphics, charsets, fontsize FROM adventure"_s);
        rs->moveFirst();
        // Without an adventure row the settings stay as the editor's destructor left them.
        if (!rs->eof()) {
            cs.UseGraphics = rs->value(0).toBool();
            cs.UseCharSets = rs->value(1).toBool();
            text::FNTSIZE(rs->value(2).toInt());
        }
        // Runs after an Exit as well. Pictures that fail are listed together in one message and do
        // not change the result.
        const QStringList problems = ApplyPictureStorage();
        if (!problems.isEmpty())
            core::ShowError(u"These pictures could not be kept in the database:\n"_s + problems.join(u'\n'));
    } catch (const core::OrvixError &e) {
        core::ShowError(QString::fromUtf8(e.what()));
    }
    return cs.UseCharSets != charSetsBefore;
}

bool SoundSetUp(QWidget *parent, bool soundOn)
{
    engine::soundState().SoundOn = soundOn;
    frmOrvAdvSettings editor(u"Engine"_s, parent);
    if (editor.Form_Load())
        editor.exec();
    // The answer is read back from the shared sound state, not from how the window closed, so it
    // also holds when the window could not open.
    return engine::soundState().SoundOn;
}

} // namespace orvix::editors
