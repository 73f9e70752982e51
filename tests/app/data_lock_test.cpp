// Two games on one data folder would overwrite each other's progress: the
// second one says who holds the folder and exits with 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

TEST(DataFolderLock, ASecondGameOnTheSameFolderNamesTheFirstAndExitsWithTwo) {
  const testsupport::ScratchDir scratch;
  const fs::path data = scratch / "data";
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const std::string dir = data.string();
    execl(FROSTRAIL_EXE, FROSTRAIL_EXE, "--headless", "--scene", "Empty", "--seconds", "120", "--data-dir",
          dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Waits for the first game to hold the folder (a condition, not a time).
  std::string held;
  for (int i = 0; i < 3000 && held.empty(); ++i) {
    std::ifstream in(data / ".lock");
    std::getline(in, held);
    if (held.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(held, std::to_string(first));

  const std::string cmd = std::string(FROSTRAIL_EXE) + " --headless --fast --scene Empty --seconds 1 --data-dir " +
                          data.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  EXPECT_NE(output.find("in use by process " + std::to_string(first)), std::string::npos) << output;

  kill(first, SIGTERM);
  int firstStatus = 0;
  waitpid(first, &firstStatus, 0);
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
}
