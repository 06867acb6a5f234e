// measure: runs a command several times and prints its whole-process wall
// time (median, minimum, maximum) and the largest peak resident memory of
// its runs, so the benchmark scripts need nothing beyond a shell. The CPU
// time (user and system, median) shows what the command itself cost when
// other work on the machine stretches the wall time.
//
//   measure [-n RUNS] [-r FILE] [-o FILE] -- COMMAND [ARGUMENTS...]
//
// -r FILE is removed before every run (untimed), so each run creates its
// output afresh. The command's standard output goes to /dev/null, or to the
// file given with -o (the last run's). Prints
//   runs=5 median_s=0.123456 min_s=... max_s=... cpu_s=... max_rss_kib=...
// and returns 1, naming the run, when a run fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the command
  long maxRssKib = 0;
  int status = 0;
};

// One run from spawn to reaped exit; wait4 gives this child's own peak
// memory.
bool RunOnce(char** command, const char* output, Run& run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "measure: cannot run %s: %s\n", command[0], std::strerror(error));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.maxRssKib = usage.ru_maxrss;
  run.status = status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr, "Usage: measure [-n RUNS] [-r FILE] [-o FILE] -- COMMAND [ARGUMENTS...]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  const char* removeFile = nullptr;
  const char* output = "/dev/null";
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      removeFile = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else {
      return Usage();
    }
  }
  if (i + 1 >= argc || runs < 1) return Usage();
  char** command = argv + i + 1;

  std::vector<double> seconds;
  std::vector<double> cpuSeconds;
  long maxRssKib = 0;
  for (int r = 0; r < runs; ++r) {
    if (removeFile != nullptr) unlink(removeFile);
    Run run;
    if (!RunOnce(command, output, run)) {
      std::fprintf(stderr, "measure: run %d of %s failed (status %d)\n", r + 1, command[0],
                   run.status);
      return 1;
    }
    seconds.push_back(run.seconds);
    cpuSeconds.push_back(run.cpuSeconds);
    maxRssKib = std::max(maxRssKib, run.maxRssKib);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("runs=%zu median_s=%.6f min_s=%.6f max_s=%.6f cpu_s=%.6f max_rss_kib=%ld\n",
              seconds.size(), Median(seconds), seconds.front(), seconds.back(), Median(cpuSeconds),
              maxRssKib);
  return 0;
}
