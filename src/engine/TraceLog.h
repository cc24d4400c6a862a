#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace orvix::engine {

// The trace log: while flags 1004 and 1005 are both set the engine writes a
// line for nearly every step to "TRC" + yyyymmdd_hhmmss + ".trc" in the
// adventure's folder (the current folder). Lines are built from pieces.
class TraceLog
{
public:
    enum Mode { Line = 0, Continued = 1, Padded = 2 };

    // Forgets the file written so far (the next write creates a new one) and
    // empties the pending line.
    void reset();
    // Adds a piece; the file is created on the first write. A failure to
    // create or write the file gives up the trace for the rest of the run,
    // said once in the "Error" box with the file and the reason; a line the
    // disk took only in part is taken back.
    void write(const QString &text, Mode mode);
    void close();

    // The folder the file is created in ("" for the current folder) and the
    // clock that names it; tests set both.
    void setFolder(const QString &folder) { m_folder = folder; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QString fileName() const { return m_fileName; }
    const QString &pendingLine() const { return m_pending; }

    static QString NameFor(const QDateTime &when);

private:
    bool open();
    void fail(const QString &message);

    std::unique_ptr<QFile> m_file;
    bool m_created = false;
    bool m_failed = false;
    QString m_pending;
    QString m_fileName;
    QString m_folder;
    std::function<QDateTime()> m_clock;
};

} // namespace orvix::engine
