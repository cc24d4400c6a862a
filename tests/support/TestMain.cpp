// The main() of every test program: a headless application, a temporary folder
// and settings of its own, and a fresh scripted prompt service for each test.

#include "TestScope.h"
#include "TestSupport.h"
#include "core/CheckMemo.h"
#include "core/CoreState.h"
#include "core/SharedWindows.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <stdlib.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment()
{
    Environment env;
    for (char **entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            env.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return env;
}

// Puts back the environment a test started with and names what it changed:
// a variable left behind would change the tests that run after it.
std::string restoreEnvironment(const Environment &before)
{
    std::string changed;
    const auto note = [&changed](const std::string &name) { changed += (changed.empty() ? "" : ", ") + name; };
    const Environment after = currentEnvironment();
    for (const auto &[name, value] : after) {
        const auto was = before.find(name);
        if (was != before.end() && was->second == value)
            continue;
        note(name);
        if (was == before.end())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), was->second.c_str(), 1);
    }
    for (const auto &[name, value] : before) {
        if (after.count(name))
            continue;
        note(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    return changed;
}

struct Session
{
    Environment environment;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<QObject> scope;
    QString startFolder;
};

Session &session()
{
    static Session s;
    return s;
}

class PerTestSetup : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        Session &s = session();
        QDir::setCurrent(s.startFolder);
        s.environment = currentEnvironment();
        s.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/orvix-test-XXXXXX"_s);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s.dir->path() + u"/settings"_s);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s.dir->path() + u"/settings"_s);
        core::SetCheckMemoFolder(s.dir->path() + u"/cache"_s);
        core::resetCoreState();
        // What the stand-in windows recorded, and the answers a test set up, are that test's own.
        core::headlessSharedWindows() = core::HeadlessSharedWindows();
        s.prompts = std::make_unique<ScriptedPromptService>();
        core::setPromptService(s.prompts.get());
        s.scope = std::make_unique<QObject>();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        Session &s = session();
        // Windows closed with delete-on-close go now, as the event loop would
        // take them: a window the test closed is not found open by the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.scope.reset();
        s.prompts->verifyAllMet();
        core::setPromptService(nullptr);
        QDir::setCurrent(s.startFolder);
        if (const std::string changed = restoreEnvironment(s.environment); !changed.empty())
            ADD_FAILURE() << "the test left the environment changed (put back for the next test): " << changed;
        s.prompts.reset();
        s.dir.reset();
    }
};

} // namespace

ScriptedPromptService &prompts()
{
    return *session().prompts;
}

QString tempDir()
{
    return session().dir->path();
}

QObject *testScope()
{
    return session().scope.get();
}

} // namespace orvix::test

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Month names and number forms the tests compare are the English ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Orvix"_s);
    QApplication::setApplicationName(u"Orvix"_s);
    QSettings::setDefaultFormat(QSettings::IniFormat);

    orvix::test::session().startFolder = QDir::currentPath();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new orvix::test::PerTestSetup);
    return RUN_ALL_TESTS();
}
