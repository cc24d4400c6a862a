#pragma once

#include <QObject>

namespace orvix::test {

// An object that ends with the running test: a timer or watcher a test
// leaves waiting (for a window that never came) goes with it, and cannot
// act in the next test.
QObject *testScope();

} // namespace orvix::test
