/*
 * Lays out a file or a chain of relative links on disk for a kind of target, and later compares
 * the same places with what was recorded. A caller takes a kind from the table, has PrepareTarget
 * build it, runs the program on the `path` it gets, then hands the same PreparedTarget to
 * CheckReplacedTarget. That struct carries the links in order, the landing file, its earlier mode
 * and the folders to search. Findings are collected as text, so one does not hide the next.
 */
#include "FileTargets.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

const QVector<TargetKind> &TargetKinds()
{
    static const QVector<TargetKind> kinds = {{u"private file"_s, 0600, 0},
                                              {u"read-only file"_s, 0444, 0},
                                              {u"link to a file"_s, 0640, 1},
                                              {u"link to a link"_s, 0604, 2},
                                              {u"dangling link"_s, 0, 1}};
    return kinds;
}

QByteArray OldTargetContent()
{
    return "the old content\n";
}

PreparedTarget PrepareTarget(const TargetKind &kind, const QString &folder, const QString &name)
{
    PreparedTarget t;
    QDir().mkpath(folder);
    // Resolved once here, after the folder exists, because the check compares paths built on this
    // one as plain text.
    const QString top = QFileInfo(folder).canonicalFilePath();
    const QString files = kind.links > 0 ? top + u"/files"_s : top;
    QDir().mkpath(files);
    t.folders = {top};
    if (files != top)
        t.folders.append(files);
    t.landing = files + u'/' + (kind.mode == 0 ? u"fresh-"_s + name : name);
    if (kind.mode != 0) {
        // The mode comes after the writing: 0444 would keep an ordinary user from opening the file
        // to write, and chmod is not narrowed by the umask.
        writeFile(t.landing, OldTargetContent());
        ::chmod(QFile::encodeName(t.landing).constData(), mode_t(kind.mode));
        t.mode = kind.mode;
    }
    QString next = t.landing;
    // Built from the file outwards. With two links and the name "a", link-a points to files/a and
    // link2-a to link-a; prepending gives {link2-a, link-a}, so `path` is link2-a.
    for (int i = 0; i < kind.links; ++i) {
        const QString link = top + (i == 0 ? u"/link-"_s : u"/link2-"_s) + name;
        // Relative, as a user makes them: the links must keep them.
        const QString relative = QDir(top).relativeFilePath(next);
        ::symlink(QFile::encodeName(relative).constData(), QFile::encodeName(link).constData());
        t.links.prepend(link);
        next = link;
    }
    t.path = kind.links > 0 ? t.links.front() : t.landing;
    return t;
}

namespace {

QString linkText(const QString &path)
{
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    // A path that is missing or no link gives an empty text, which the check then reports as a
    // lost link.
    return n < 0 ? QString() : QFile::decodeName(target.left(n));
}

} // namespace

QStringList CheckReplacedTarget(const PreparedTarget &t, const QByteArray &begins)
{
    QStringList wrong;
    QStringList expected;
    for (int i = 0; i < t.links.size(); ++i) {
        const QString next = i + 1 < t.links.size() ? t.links.at(i + 1) : t.landing;
        const QString top = QFileInfo(t.links.at(i)).absolutePath();
        if (linkText(t.links.at(i)) != QDir(top).relativeFilePath(next))
            wrong << t.links.at(i) + u" is no longer a link to "_s + next;
        expected << t.links.at(i);
    }
    expected << t.landing;
    struct stat info{};
    // lstat does not follow links, so a link put in the landing file's place is reported too.
    if (::lstat(QFile::encodeName(t.landing).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        wrong << t.landing + u" is not a file"_s;
    } else if (t.mode != 0 && int(info.st_mode & 07777) != t.mode) {
        wrong << t.landing + u" has mode "_s + QString::number(info.st_mode & 07777, 8) + u", not "_s
                     + QString::number(t.mode, 8);
    }
    QFile file(t.landing);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The second test catches an untouched file when `begins` also fits the old content.
    if (!content.startsWith(begins) || content == OldTargetContent())
        wrong << t.landing + u" holds \""_s + QString::fromLatin1(content.left(40)) + u"\""_s;
    for (const QString &folder : t.folders) {
        const QDir dir(folder);
        for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot)) {
            const QString path = dir.filePath(entry);
            // The "files" folder is itself an entry of `top`, so the known folders are let through
            // as well.
            if (!expected.contains(path) && !t.folders.contains(path))
                wrong << path + u" was left in the folder"_s;
        }
    }
    return wrong;
}

} // namespace orvix::test
