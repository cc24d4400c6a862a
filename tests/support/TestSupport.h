#pragma once

#include "ScriptedPromptService.h"

#include <QString>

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

} // namespace orvix::test
