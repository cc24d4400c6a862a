#pragma once

#include "ScriptedPromptService.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvix::test {

// The running test's prompt service; fresh for every test.
ScriptedPromptService &prompts();

// A temporary folder of the test process's own, emptied for every test. The
// settings live in its "settings" subfolder.
QString tempDir();
// A path inside tempDir().
QString tempPath(const QString &name);
// A file under tests/<subsystem>/data of the running test program.
QString dataPath(const QString &name);

// Writes bytes to a file, creating folders; returns its path.
QString writeFile(const QString &path, const QByteArray &bytes);

// The section of the page at `path` from the first `from` up to the next `to`,
// its white space simplified; empty, with a failure added, when the page or
// `from` is not there.
QString pageSection(const QString &path, const QString &from, const QString &to);

// Sets an environment variable while it lives and then puts back what was
// there (or removes it): every test leaves the environment as it found it.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace orvix::test
