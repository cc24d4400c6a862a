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

} // namespace orvix::test
