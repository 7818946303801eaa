// Every test case of the binary starts and ends with the one reset
// (reset_test_process in test_support.h), whichever process runs it: a
// process for each case (as ctest runs them) or one for them all, in any
// order. A listener does it, so that no fixture can forget it.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class reset_around_each_test : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override { reset_test_process(); }
  void OnTestEnd(const testing::TestInfo &) override { reset_test_process(); }
};

const bool listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new reset_around_each_test);
  return true;
}();

}  // namespace
