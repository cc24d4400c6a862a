#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::core {

// The lists of work files that every program of the user changes while the
// others run (the authoring program, players, their imports and packages).
// Each lives in a small file of its own beside the settings, one entry a line,
// read and written whole under one lock, so that a change is always made on
// the list as the last program left it. (The settings are no place for them:
// a program keeps its own copy of the settings and may take a copy read
// while another program was writing for the file as it stands.) Each entry
// is signed with a key of the user's programs kept beside them and the name
// of its list: a line that no program wrote (by hand, by another tool), or
// that was written for another list, is no entry, and nothing acts on it.
enum class WorkList {
    Pending,      // pending hidden files and folders: "pid|path"
    PendingTemps, // a library's temporary files: "pid|msecs|path"
};

// Why the last change of a list was made without the lists' lock (something
// that is no file stands at its name, or a program holds it and hangs), or
// was not written (its file is no regular file), in the user's words; empty
// when the last change had the lock and was written.
QString WorkListsProblem();

// For the tests: called when a list's work file has been named, before it
// is renamed over the list, so that a test may end the process there.
void SetWorkListsStepHook(std::function<void(const char *step)> hook);

// Looks at the lists' lock and files once, at start-up, removes the work
// files of the lists that a program left when it ended between their naming
// and their rename (named with the identity they still have: see
// WorkLists.cpp), and says in the
// user's words what keeps them from being used as they should (the lock
// held by another program, or by another user, or no file; a list or the
// key that is no regular file, a link to a file of the user's among them,
// which is then neither read nor written; a key that is not the user's
// alone: another user's, readable or writable by others, or known by a
// second name); empty when nothing does. The lists
// earlier versions kept in the settings are dropped unread. Waits on a held lock
// for a few seconds at most, and the changes after it do not wait on it again.
QString CheckWorkLists();

// The file that holds `list`.
QString WorkListFileName(WorkList list);

// The entries of `list` as they stand: those a program wrote.
QStringList ReadWorkList(WorkList list);

// Reads `list` under its lock, lets `change` change it and, when `change`
// returns true, writes it whole, signed, before the lock goes. An entry
// longer than a line may be (a damaged one) is not kept; a list that would
// outgrow its file loses its oldest entries.
void ChangeWorkList(WorkList list, const std::function<bool(QStringList &)> &change);

} // namespace orvix::core
