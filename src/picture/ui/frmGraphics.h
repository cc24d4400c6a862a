#pragma once

#include "PictureEditor.h"

#include <QDialog>
#include <QWidget>

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace orvix::picture {

// Shows a picture box's surface, enlarged without smoothing.
class PictureView : public QWidget
{
public:
    PictureView(const PictureBox &box, int zoom, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PictureBox &m_box;
    int m_zoom;
};

// The picture editor's window, "Graphics Editor": the display, the status
// lines, the drawstring box, the save information, the command box and the
// Update, Exit and Help buttons. It only shows the editor's state and hands
// keys, clicks and focus changes to the PictureEditor.
class frmGraphics : public QDialog, private EditorWindow
{
    Q_OBJECT

public:
    // Opens picture `pictureNumber`; raises OrvixError when it cannot be read.
    explicit frmGraphics(int pictureNumber, QWidget *parent = nullptr);
    ~frmGraphics() override;

    PictureEditor &editor() { return m_editor; }

    QLabel *lblLocation = nullptr;
    PictureView *Picture1 = nullptr;
    QLabel *lblStatus = nullptr;
    QPlainTextEdit *txtResult = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkSaveAsRoomPic = nullptr;
    QLineEdit *txtRoomNum = nullptr;
    QLabel *lblSaveName = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLineEdit *txtCommand = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;
    std::array<QLabel *, 8> Label4{};
    QTimer *Timer2 = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // EditorWindow
    void refreshControls() override;
    void focusCommand() override;
    void setStatusCaption(const QString &caption) override;
    void yieldToEvents() override;
    void setControlsEnabled(bool enabled) override;

    void build();
    void onFocusChanged(QWidget *old, QWidget *now);
    bool commandKey(QKeyEvent *event);
    // Enter in the drawstring box: checked and drawn (PictureEditor::enterDrawstring).
    void drawstringEntered();
    void cmdUpdate_Click();
    // After every action: a close asked for while a drawing ran happens now.
    void afterAction();
    void finishExit();

    // Keys typed while a drawing runs (it lets window events in) are held
    // and handed, in order, to the box that had the keys once it is done.
    bool holdKey(QObject *watched, QEvent *event);
    void replayHeldKeys();

    class Pacer;
    class KeyHold;
    std::unique_ptr<KeyHold> m_keyHold;
    QEvent *m_passing = nullptr;
    std::vector<std::unique_ptr<QKeyEvent>> m_heldKeys;
    QPointer<QWidget> m_keyTarget;
    QTimer *m_replay = nullptr;
    PictureEditor m_editor;
    std::unique_ptr<Pacer> m_pacer;
    bool m_closePending = false;
    bool m_closed = false;
    bool m_refreshing = false;
    bool m_roomEdited = false;
};

} // namespace orvix::picture
