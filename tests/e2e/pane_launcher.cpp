// Runs a program in a tmux pane and keeps the pane open after it ends, so its last frame stays readable;
// writes "pid N" when it starts and "exit N" or "signal N" when it ends to the status file.
//   pane_launcher STATUS_FILE PROGRAM [ARGUMENT...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {
void writeStatus(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text;
  }
  std::rename(temporary.c_str(), path.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pane_launcher STATUS_FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::string statusFile = argv[1];
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    ::execv(argv[2], argv + 2);
    std::perror("pane_launcher: exec");
    ::_exit(127);
  }
  const std::string started = "pid " + std::to_string(child) + "\n";
  writeStatus(statusFile, started);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  const std::string ended = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "exit " + std::to_string(WEXITSTATUS(status));
  writeStatus(statusFile, started + ended + "\n");
  for (;;) ::pause();  // until tmux's server goes away and hangs the pane up
}
