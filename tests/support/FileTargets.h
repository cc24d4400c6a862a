#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orvix::test {

// The targets a user may give a program that replaces a file: a private
// file, a read-only one (replaced after the user agreed), a link to a file,
// a link to a link, and a link to a file that does not exist yet. The links'
// files stand in a folder of their own, so a work file left beside either
// shows.
struct TargetKind
{
    QString name;
    int mode;   // of the old file; 0 when there is none
    int links;  // links before the file
};
const QVector<TargetKind> &TargetKinds();

struct PreparedTarget
{
    QString path;     // what the program is given
    QString landing;  // the file that must hold the new content
    int mode = 0;     // the landing file's mode before, 0 when it did not exist
    QStringList links; // the links, each to the next (the last to the landing file)
    QStringList folders;
};

// Makes `kind` in the empty folder `folder`, its file named `name` (the
// links "link-<name>", "link2-<name>"), holding OldTargetContent().
PreparedTarget PrepareTarget(const TargetKind &kind, const QString &folder, const QString &name);
QByteArray OldTargetContent();

// What is wrong after a replace, one line each: the mode changed, a link is
// no longer the same link, the file does not begin with `begins` (or still
// holds the old content), or anything else stands in the folders.
QStringList CheckReplacedTarget(const PreparedTarget &target, const QByteArray &begins);

} // namespace orvix::test
