#include "ReadMe.h"
#include "PlayerNeeds.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/Markup.h"
#include "core/Routines.h"
#include "core/StoredLetters.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

namespace {

const QString kCrLf = u"\r\n"_s;

// Typed line ends (LF, CR LF, CR) as CR LF.
QString typedWithCrLf(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u'\n', kCrLf);
    return text;
}

// A text the adventure stores: its line-break mark and line ends as CR LF,
// and the letter Oe, which it keeps as its tag, the letter of a plain file.
QString withCrLf(QString text)
{
    text.replace(QChar(core::StoredNewlineMark), u'\n');
    text = typedWithCrLf(std::move(text));
    text.replace(core::LetterOeTag(), QString(QChar(core::StoredNewlineMark)));
    return text;
}

// Wrapping keeps the blank at which each line was broken; the file does not.
QString withoutClosingBlanks(const QString &text)
{
    QStringList lines = text.split(kCrLf);
    for (QString &l : lines) {
        qsizetype end = l.size();
        while (end > 0 && l.at(end - 1) == u' ')
            --end;
        l.truncate(end);
    }
    return lines.join(kCrLf);
}

// A text of blanks and line breaks only says nothing: it gets no block.
bool blank(const QString &text)
{
    return withCrLf(text).trimmed().isEmpty();
}

} // namespace

QString BuildReadMe(const AdventureFields &a, bool subDirs, const QString &userText, const QStringList &fileNames,
                    const QString &engineName)
{
    QString out;
    auto line = [&out](const QString &text) { out += text + kCrLf; };
    auto wrappedAsIs = [&line](const QString &text) { line(withoutClosingBlanks(core::WrapText(text, 70))); };
    // The adventure's texts show no mark-up: "&amp;", which the About page asks for, is "&".
    auto wrappedShown = [&wrappedAsIs](const QString &stored) {
        wrappedAsIs(core::DecodeEntities(withCrLf(stored)));
    };

    line(u"This is the Zip file for the Orvix game"_s);
    QString title = u'"' + a.advName + u'"' + u" Version "_s + a.version;
    if (!blank(a.author))
        title += u". Written by "_s + a.author;
    wrappedShown(title);
    line(QString());
    if (!blank(a.advDesc))
        wrappedShown(a.advDesc);
    if (a.hasContactField && !blank(a.advContactInfo)) {
        line(QString());
        line(u"Contact information on "_s + core::PlainShownText(a.advName) + u" follows:"_s);
        wrappedShown(a.advContactInfo);
    }
    line(QString());
    if (engineName.isEmpty()) {
        line(u"The game requires that you have the Orvix Engine installed."_s);
    } else {
        line(u"The Orvix Engine that plays the game is in this ZipFile: start"_s);
        line(engineName + u" and load the game with File > Load Adventure."_s);
        // The player a package carries is linked with libraries a player's
        // machine may lack: named here, with the command that installs them
        // (on one line, to be copied whole).
        QStringList needs = PlayerNeedNames();
        const QString last = needs.size() > 1 ? needs.takeLast() : QString();
        wrappedAsIs(engineName + u" needs "_s + needs.join(u", "_s) + (last.isEmpty() ? QString() : u" and "_s + last)
                    + u" on the player's machine. On Debian 12 this one command installs them:"_s);
        line(u"    "_s + PlayerInstallCommand());
    }
    line(u"The latest version of the engine is on the Orvix web page, https://orvix.org/"_s);
    // Where the player's saves go, also when the game lies where its player cannot write.
    line(QString());
    wrappedAsIs(u"Saved games: SAVE offers the game's own folder. When that folder cannot be written "
                u"(an install for all users, a shared folder, read-only media), nothing is written there: "
                u"the game is played from a copy in ~/.local/share/Orvix/Played and SAVE offers a "
                u"folder of that game folder's own in ~/.local/share/Orvix/Saved Games, named after "
                u"it with a code of where it lies ($XDG_DATA_HOME/Orvix in place of "
                u"~/.local/share/Orvix when that is set): the games of one folder share it, two "
                u"folders never do."_s);
    line(QString());
    if (subDirs) {
        line(u"This game needs files in a subdirectory of where the game"_s);
        line(u"is located. When you UnZip this file, have your UnZip program"_s);
        line(u"recreate the subdirectories."_s);
    }
    line(QString());
    line(u"Support for problems with the Orvix IDE or Engine will be handled"_s);
    // The help is not part of a game's package: the reader is told here what to send.
    line(u"through support@orvix.org. What you typed and what you saw are good to"_s);
    line(u"include when reporting bugs or problems."_s);
    line(QString());
    line(u"Questions on the Adventure should be directed to the Author."_s);
    // The author's own text, typed in the window, is written as typed: its Oe
    // is the letter, not the adventure's line-break mark; the entities the
    // box's check asks for ("&amp;" for "&") are the characters they stand for.
    if (!typedWithCrLf(userText).trimmed().isEmpty()) {
        line(QString());
        wrappedAsIs(core::DecodeEntities(typedWithCrLf(userText)));
    }
    line(QString());
    line(QString());
    line(u"A list of the files in this ZipFile follows:"_s);
    for (const QString &name : fileNames)
        line(u"     "_s + name);
    return out;
}

QString LettersOutsideReadMeCodePage(const QString &text)
{
    QString letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A letter beyond the first plane is two halves: named whole.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString letter = text.mid(i, width);
        if ((width == 2 || core::ansiCode(text.at(i)) < 0) && !letters.contains(letter))
            letters += letter;
        i += width - 1;
    }
    return letters;
}

namespace {

QString lettersNamed(const QString &letters)
{
    QStringList names;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const qsizetype width = letters.at(i).isHighSurrogate() ? 2 : 1;
        names << letters.mid(i, width);
        i += width - 1;
    }
    return names.join(u", "_s);
}

} // namespace

bool ReadMeLettersRefused(const QString &text)
{
    const QString letters = LettersOutsideReadMeCodePage(text);
    if (letters.isEmpty())
        return false;
    const QString named = lettersNamed(letters);
    const bool one = !named.contains(u',');
    core::ShowError(u"The ReadMe is written in the Windows-1252 code page, which has no "_s + named
                    + (one ? u". Replace it or leave it out."_s : u". Replace them or leave them out."_s));
    return true;
}

bool WriteReadMe(const QString &path, const QString &text, QString *error)
{
    if (const QString letters = LettersOutsideReadMeCodePage(text); !letters.isEmpty()) {
        if (error)
            *error = u"the Windows-1252 code page has no "_s + lettersNamed(letters);
        return false;
    }
    core::ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(core::toCp1252(text)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orvix::packaging
