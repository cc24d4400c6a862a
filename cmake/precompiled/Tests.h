// Headers most test files take, compiled once for every test program.
// QTest stays out: its header reads a definition that differs per program.
#pragma once

#include "Widgets.h"

#include <gtest/gtest.h>
