/*
 * Helpers for test files and environment variables: they build paths in the temporary and data
 * folders, write and read files, and restore a variable when a scope ends. File errors are added
 * as test failures and the helper still returns, so the calling test goes on.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

QString tempPath(const QString &name)
{
    return tempDir() + u'/' + name;
}

QString dataPath(const QString &name)
{
    // The fallback is relative, so it depends on the current folder.
    const QString root = qEnvironmentVariable("ORVIX_TEST_DATA", u"data"_s);
    return root + u'/' + name;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "Cannot write " << path.toStdString();
        return path;
    }
    file.write(bytes);
    return path;
}

QString pageSection(const QString &path, const QString &from, const QString &to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Cannot read " << path.toStdString();
        return {};
    }
    const QString page = QString::fromUtf8(file.readAll());
    const qsizetype start = page.indexOf(from);
    if (start < 0) {
        ADD_FAILURE() << path.toStdString() << " holds no " << from.toStdString();
        return {};
    }
    // With `from` at 10 and `to` at 25, 15 characters are taken. The search begins at `start`
    // itself, so a `to` that also opens `from` gives an empty section.
    return page.mid(start, page.indexOf(to, start) - start).simplified();
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name)
{
    // Tells a variable set to nothing from one not set, so the destructor knows whether to restore
    // or remove it.
    if (qEnvironmentVariableIsSet(name))
        m_saved = qgetenv(name);
    qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_saved)
        qputenv(m_name, *m_saved);
    else
        qunsetenv(m_name);
}

} // namespace orvix::test
