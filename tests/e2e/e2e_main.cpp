// The end-to-end suite's entry: GoogleTest's flags, then where the program
// under test is and how to start it.
#include <gtest/gtest.h>

#include <iostream>

#include "e2e/program_runner.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const bool listing = ::testing::GTEST_FLAG(list_tests);
  if (!testing_support::configureProgramUnderTest(argc, argv) && !listing) {
    std::cerr
        << "usage: e2e_tests [gtest flags] --program=PATH [--launcher=PATH] [--env=NAME=VALUE]... "
           "[--crlf-console]\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
