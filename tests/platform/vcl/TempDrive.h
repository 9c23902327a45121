#pragma once
// A temporary machine whose drive C: is its root folder, with the temporary
// and working folders at C:\, configured before each test.
#include <gtest/gtest.h>

#include "tests/support/TempMachine.h"

class TempDriveTest : public ::testing::Test, protected quillon::test::TTempMachine {
 protected:
  TempDriveTest() : TTempMachine("gfx") {}
  void SetUp() override { ConfigureDriveCOnRoot("C:\\", "C:\\"); }
};
