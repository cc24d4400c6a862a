#pragma once

#include "editors/AdventureSettings.h"
#include "editors/SoundSettings.h"
#include "FilledBoxes.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

namespace orvix::engine {
class MidiOutput;
}

namespace orvix::editors {

// The adventure settings editor: the one Adventure row on pages (type and
// switches, starting limits, fonts and colours, pictures, the About texts,
// sound, and in developer mode the source). Opened by the authoring window
// with the run mode "IDE" (every page) and by the engine's Tools > Sound
// SetUp with "Engine" (the Sound page alone, which then writes only the
// sound fields). Update runs the checks in order and writes the row.
class frmOrvAdvSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmOrvAdvSettings(const QString &runMode, QWidget *parent = nullptr);
    ~frmOrvAdvSettings() override;

    // Reads the row and fills the pages; false (after saying why) when the
    // row cannot be read and the window should not be shown.
    bool Form_Load();

    void TabStrip1_Click(int index);
    // True when the row was written and the window closed.
    bool cmdUpdate_Click();
    void cmdExit_Click();
    void cmdHelp_Click();

    // Fonts/Colors.
    void FontTest();
    bool cboFont_Validate();
    bool cboFontSize_Validate();
    void chkCharSets_Click();
    void lblBackColor_Click();
    void lblTextColor_Click();
    // Pictures.
    void cmdGetPic_Click();
    void cmdGetAbout_Click();
    void chkGraphics_Click();
    // Sound.
    void cboDevice_Click();
    void cboChannel_Click();
    void cboVoice_Click();
    void cmdTest_Click();
    void cmdInfo_Click();
    MidiDeviceCaps deviceCaps() const;

    // Lengths of notes and pauses are multiplied by this (tests shorten them).
    double waitScale = 1.0;
    // The colour picker as the swatches open it; tests replace it.
    std::function<std::optional<unsigned int>(int type, unsigned int color)> pickColour;

    bool blnTested() const { return m_sound.blnTested; }
    int intFontCode() const { return m_fontCode; }
    int intCurPage() const { return m_curPage; }
    QString strDefPic() const { return m_defPic; }
    QString strAboutPic() const { return m_aboutPic; }
    const QString &previewSample() const { return m_sample; }
    SoundTest &soundTest() { return m_sound; }
    // Whether the row was written by Update.
    bool updated() const { return m_updated; }
    // Whether the pages hold anything other than what they showed at opening.
    bool changed() const;

    QTabWidget *TabStrip1 = nullptr;
    // Adventure Settings.
    QComboBox *cboAdvenType = nullptr;
    QLabel *Label24 = nullptr;
    QCheckBox *chkGraphics = nullptr;
    QCheckBox *chkCharSets = nullptr;
    QSpinBox *cboPrintWidth = nullptr;
    // Starting Info.
    QLineEdit *txtMaxObjects = nullptr;
    QLineEdit *txtMaxWeight = nullptr;
    QLabel *Label8 = nullptr;
    // Fonts/Colors.
    QComboBox *cboFont = nullptr;
    QComboBox *cboFontSize = nullptr;
    QLabel *lblBackColor = nullptr;
    QLabel *lblTextColor = nullptr;
    QLabel *lblColor = nullptr;
    QTextEdit *RichTextBox1 = nullptr;
    // Pictures.
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *cmdGetPic = nullptr;
    QPushButton *cmdGetAbout = nullptr;
    QCheckBox *chkGraphicInDB = nullptr;
    // 'About' Settings.
    QLineEdit *txtAdventureName = nullptr;
    QPlainTextEdit *txtAuthor = nullptr;
    QLineEdit *txtSaveName = nullptr;
    QLineEdit *txtVersion = nullptr;
    QPlainTextEdit *txtAdvDesc = nullptr;
    QPlainTextEdit *txtContactInfo = nullptr;
    // Sound.
    QComboBox *cboDevice = nullptr;
    QComboBox *cboChannel = nullptr;
    QComboBox *cboVoice = nullptr;
    QSlider *hsVolume = nullptr;
    QSlider *hsBalance = nullptr;
    QCheckBox *chkOnOff = nullptr;
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdInfo = nullptr;
    // Source.
    QComboBox *cboSource = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Update's check of the print width as typed: false (said, the box shows
    // the width brought into the range) when it is not what would be stored.
    bool printWidthTaken();
    // The box's text, or `asRead` while the box shows what it was filled
    // with: a box left alone is neither checked again, cut nor rewritten.
    QString textOf(const QWidget *box, const QString &asRead) const;
    bool maxObjectsPasses() const;
    bool maxWeightPasses() const;
    // A control losing the focus to another control of the window runs its
    // check; a refusal brings the focus back. Update, Exit and Help take no
    // focus, so they never run it (Update runs every check itself).
    void focusMoved(QWidget *old, QWidget *now);
    bool validate(QWidget *control);
    // Each box of text of the About page with what it holds.
    std::vector<std::pair<QWidget *, std::pair<AboutBox, QString>>> aboutTexts() const;

    QWidget *addPage(const QString &caption, const QString &tip, const QString &heading, int help,
                     QVBoxLayout *&body);
    // The pages, in the order of their tabs.
    void buildSettingsPage();
    void buildStartingInfoPage();
    void buildFontsPage();
    void buildPicturesPage();
    void buildAboutPage();
    void buildSoundPage();
    void buildSourcePage();
    // Form_Load's steps after the row is read, in this order.
    void loadTypeAndTexts(bool brenn, bool rowBrenn);
    void loadPicturesAndFonts(bool rowBrenn);
    void loadSoundPage();
    void fillFonts(bool charSets, int select);
    void showPicture(QLabel *image, const QString &pictureField, const QString &path);
    // The picture of the box called `box`, whose path goes to `column`.
    void applyPicture(QLabel *image, QString &path, const QString &title, const QString &box, const QString &column);
    void paintSwatch(QLabel *label, unsigned int color);
    // A swatch clicked: `color` becomes the colour chosen in the picker of
    // `pickerType` (the one it starts from when none is chosen).
    void chooseSwatchColor(QLabel *swatch, unsigned int &color, int pickerType, int fallbackMode);
    // The row as the pages now give it (what Update writes).
    AdventureSettingsRow formRow() const;
    void setTesting(bool testing);
    void waitMs(int ms);
    QImage charSetPreview(int width, int height) const;

    QString m_runMode;
    bool m_engineMode = false;
    AdventureSettingsRow m_row;
    int m_curPage = 0;
    int m_fontCode = 0;
    int m_fontSize = 10;
    unsigned int m_back = 0xE6E6E6u;
    unsigned int m_text = 0;
    QString m_defPic;
    QString m_aboutPic;
    QString m_sample;
    SoundTest m_sound;
    QEventLoop *m_wait = nullptr;
    std::unique_ptr<engine::MidiOutput> m_ownOutput;
    engine::MidiOutput *m_previousOutput = nullptr;
    // The pages as Form_Load filled them: Esc asks only when they differ.
    AdventureSettingsRow m_shown;
    // The boxes of text and numbers as Form_Load filled them.
    FilledBoxes m_filled;
    bool m_updated = false;
    bool m_leaving = false; // Exit: leave without the question
    bool m_loaded = false;
    bool m_validating = false;
    // The program-wide text settings found at opening, put back unless Update wrote new ones.
    struct TextSettings
    {
        bool useCharSets, useGraphics;
        int charSet, fontSize, glyphSize;
    } m_atOpening{};
};

} // namespace orvix::editors

namespace orvix::editors {

// The authoring window's Edit on the Adventure Settings view: closes the
// database, shows the editor with every page and then takes the stored
// switches back (pictures, character sets, font size). True when the
// character-set switch changed, which needs the program to be left.
bool EditAdventureSettings(QWidget *parent);
// The engine's Tools > Sound SetUp: the Sound page alone; answers SoundOn as
// the window leaves it.
bool SoundSetUp(QWidget *parent, bool soundOn);

} // namespace orvix::editors
