// The base of every end-to-end test: a private tmux server and a scratch folder holding the data files.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace e2e {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed (scripts/setup-deps installs it)";
    folder.copyAllFrom(dataFolder());
  }
  ScratchFolder folder;
  TmuxSession tmux;
};

}  // namespace e2e
