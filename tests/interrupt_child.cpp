// Runs a program and interrupts it while it writes. By default the program
// gets SIGNAL as soon as it begins an output in FOLDER: a hidden file (a name
// beginning with ".", the temporary stand-in of an output) appears there, or
// a file there is opened (an output copied over its target in place opens
// the target first, and writes to an unnamed file). With ":copy" after the
// signal, it gets SIGNAL once a file in FOLDER that is neither hidden nor
// unnamed (shown as "#N") is changed: the copy over the target has begun.
// Prints how it ended, "signal N" or "exit N", and returns 0; returns 2 on a
// usage or system error. The program's standard output is thrown away; its
// standard error is kept.
//
//   interrupt_child INT|TERM|HUP[:copy] FOLDER PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int SignalNamed(const std::string& name) {
  if (name.ends_with(":copy")) return SignalNamed(name.substr(0, name.size() - 5));
  if (name == "INT") return SIGINT;
  if (name == "TERM") return SIGTERM;
  if (name == "HUP") return SIGHUP;
  return 0;
}

// Waits up to `seconds` for the event that the signal waits for in the
// watched folder.
bool MomentComes(int watch, bool copy, int seconds) {
  alignas(inotify_event) char buffer[4096];
  pollfd ready{watch, POLLIN, 0};
  while (::poll(&ready, 1, seconds * 1000) > 0) {
    const ssize_t got = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) {
        const char first = event->name[0];
        const bool output = first == '.' || first == '#';
        if (copy ? (event->mask & IN_MODIFY) != 0 && !output
                 : (event->mask & IN_OPEN) != 0 || output) {
          return true;
        }
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int signal = argc >= 4 ? SignalNamed(argv[1]) : 0;
  if (signal == 0) {
    std::fprintf(stderr,
                 "usage: interrupt_child INT|TERM|HUP[:copy] FOLDER PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, argv[2], IN_CREATE | IN_OPEN | IN_MODIFY) < 0) {
    std::perror("inotify");
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    // A test runner may have started us with the signal ignored.
    ::signal(signal, SIG_DFL);
    // The console text is not what is checked here.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    ::execv(argv[3], argv + 3);
    std::perror(argv[3]);
    _exit(127);
  }
  if (MomentComes(watch, std::string(argv[1]).ends_with(":copy"), 60)) ::kill(child, signal);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    std::printf("signal %d\n", WTERMSIG(status));
  } else {
    std::printf("exit %d\n", WEXITSTATUS(status));
  }
  return 0;
}
