#include "core/DatabaseLibrary.h"

#include <gtest/gtest.h>

TEST(DatabaseLibrary, IsSqlCipher)
{
    QString error;
    EXPECT_TRUE(orvix::core::CheckDatabaseLibrary(&error)) << error.toStdString();
}
