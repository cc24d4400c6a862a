// The settings editor's Pictures page: the default location and About
// pictures, and whether the pictures are kept in the database.
#include "frmOrvAdvSettings.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/FieldPictures.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "editors/EntryRow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

// Pictures.
void frmOrvAdvSettings::buildPicturesPage()
{
    // addPage hands back the page's layout through body, so it has to run before anything is added
    // to the page.
    QVBoxLayout *body = nullptr;
    addPage(u"Pictures"_s, u"About and Default Location pictures"_s, u"Pictures"_s, core::HelpSettingsPictures,
            body);
    auto *pictures = new QHBoxLayout;
    // image and browse are references to the form's own pointers, so each call builds a frame and
    // also sets the members that the click handlers use later.
    auto makePicture = [&](const QString &frameCaption, const QString &label, const QString &button,
                           QLabel *&image, QPushButton *&browse, const QString &imageName, const QString &buttonName) {
        auto *frame = new QGroupBox(frameCaption);
        auto *v = new QVBoxLayout(frame);
        v->addWidget(new QLabel(label));
        image = new QLabel;
        image->setObjectName(imageName);
        // showPicture and applyPicture scale to this fixed size and keep the proportions: an 800
        // by 300 picture is shown at 200 by 75, a 400 by 400 one at 150 by 150.
        image->setFixedSize(200, 150);
        image->setFrameShape(QFrame::Box);
        image->setAlignment(Qt::AlignCenter);
        v->addWidget(image);
        browse = new QPushButton(button);
        browse->setObjectName(buttonName);
        browse->setAutoDefault(false);
        v->addWidget(browse);
        pictures->addWidget(frame);
    };
    makePicture(u"Default Location"_s, u"Default Location Picture"_s, u"Browse..."_s, Image1, cmdGetPic,
                u"Image1"_s, u"cmdGetPic"_s);
    makePicture(u"About"_s, u"About Picture"_s, u"Browse"_s, Image2, cmdGetAbout, u"Image2"_s, u"cmdGetAbout"_s);
    body->addLayout(pictures);
    chkGraphicInDB = new QCheckBox(u"Keep Pictures in DataBase"_s);
    chkGraphicInDB->setObjectName(u"chkGraphicInDB"_s);
    body->addWidget(chkGraphicInDB);
    body->addStretch();
}

void frmOrvAdvSettings::showPicture(QLabel *image, const QString &pictureField, const QString &path)
{
    // The box is emptied before the path is looked at, so an empty path leaves neither an old
    // picture nor an old reason behind.
    image->clear();
    image->setToolTip(QString());
    if (path.isEmpty())
        return;
    // The stored path stays when the picture cannot be shown; the box says why.
    QString why = u"(picture not found)"_s;
    try {
        // The stored path is relative to the adventure's folder: "pics/a.png" is looked for as the
        // folder, a slash and "pics/a.png". The loader also gets the present state of
        // chkGraphicInDB, so that box must be set before a picture is shown.
        const QString folder = core::databaseState().AdventureFolder;
        const std::optional<QByteArray> bytes = core::LoadFieldPictureBytes(
            core::SlotRecordset(5), pictureField, chkGraphicInDB->isChecked(), folder + u'/' + path);
        QPixmap pixmap;
        // Missing bytes and bytes that are no readable picture end the same way: both fall through
        // to the text below.
        if (bytes && pixmap.loadFromData(*bytes)) {
            image->setPixmap(pixmap.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            return;
        }
    } catch (const core::OrvixError &e) {
        // Only an OrvixError replaces the general reason with its own message; other standard
        // exceptions keep "(picture not found)".
        why = u"("_s + e.message() + u")"_s;
    } catch (const std::exception &) {
    }
    image->setWordWrap(true);
    image->setText(why);
    image->setToolTip(why);
}

void frmOrvAdvSettings::applyPicture(QLabel *image, QString &path, const QString &title, const QString &box,
                                     const QString &column)
{
    // The picture is tried before anything is changed, so a cancelled choice or an unreadable file
    // leaves both the box and the path as they were.
    const PictureChoice choice = ChoosePicture(title, core::databaseState().AdventureFolder,
                                               {box, u"Adventure"_s, column, ColumnLength(u"Adventure"_s, column)});
    if (!choice.changed)
        return;
    QPixmap pixmap(choice.file);
    if (pixmap.isNull()) {
        core::ShowError(u"The file "_s + choice.file + u" cannot be shown as a picture."_s);
        return;
    }
    image->setPixmap(pixmap.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // path is the caller's member, m_defPic or m_aboutPic. Only that member changes here; no
    // database write takes place in this method.
    path = choice.storedPath;
}

void frmOrvAdvSettings::cmdGetPic_Click()
{
    applyPicture(Image1, m_defPic, u"Load Room Picture"_s, u"Default Location Picture"_s, u"defpicloc"_s);
}

void frmOrvAdvSettings::cmdGetAbout_Click()
{
    applyPicture(Image2, m_aboutPic, u"Load About Adventure Picture"_s, u"About Picture"_s, u"advpicloc"_s);
}

void frmOrvAdvSettings::chkGraphics_Click()
{
    // The link works one way: clearing chkGraphics clears chkGraphicInDB too, but ticking it again
    // does not bring the other tick back.
    if (!chkGraphics->isChecked() && chkGraphicInDB->isChecked())
        chkGraphicInDB->setChecked(false);
}

} // namespace orvix::editors
