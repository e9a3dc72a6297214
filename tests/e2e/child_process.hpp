// A program run as a child process for end-to-end tests: started without a shell, stdin from
// /dev/null or a given file, its output in files; optionally under another user or a file size limit, and
// optionally left running so that the test can kill it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.hpp"

namespace child {

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Options {
  std::optional<rlim_t> fileSizeLimit;  // bytes any file may grow to; writes past it fail
  std::optional<fs::path> standardInput;  // read on stdin in place of /dev/null
  std::optional<fs::path> standardOutput;  // written on stdout in place of a file of its own (a FIFO)
};

// How the child ended and what it wrote.
struct Outcome {
  bool exited = false;  // false: a signal ended it
  int status = -1;      // the exit status, when it exited
  int signal = 0;       // the signal that ended it, otherwise
  std::string out, err;
};

class Process {
public:
  // Starts `argv[0]` with `argv`.
  explicit Process(std::vector<std::string> argv, const Options& options = {})
      : outPath_(scratch::Path("stdout")), errPath_(scratch::Path("stderr")) {
    std::vector<char*> args;
    for (std::string& word : argv) args.push_back(word.data());
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // In the child: only async-signal-safe calls until exec.
      const int in = open(options.standardInput ? options.standardInput->c_str() : "/dev/null", O_RDONLY);
      const char* outPath = options.standardOutput ? options.standardOutput->c_str() : outPath_.c_str();
      const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, STDIN_FILENO), dup2(out, STDOUT_FILENO), dup2(err, STDERR_FILENO);
      if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
      }
      // The signals a person sends take their default action, as from a terminal, even when the
      // tests run as a background job, which is started with SIGINT ignored.
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      setsid();  // no controlling terminal, as in CI
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
  }
  ~Process() {
    if (pid_ > 0) Kill(SIGKILL), Wait();
    fs::remove(outPath_), fs::remove(errPath_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void Kill(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

  Outcome Wait() {
    Outcome outcome;
    if (pid_ <= 0) return outcome;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = ReadWhole(outPath_);
    outcome.err = ReadWhole(errPath_);
    return outcome;
  }

private:
  pid_t pid_ = -1;
  fs::path outPath_, errPath_;
};

inline Outcome Run(std::vector<std::string> argv, const Options& options = {}) {
  return Process(std::move(argv), options).Wait();
}

// The child exited with `expected` and no sanitizer found fault with it. A sanitizer build
// reports on stderr, and such a report fails the test whatever the status.
inline testing::AssertionResult EndedWith(const Outcome& outcome, int expected) {
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    if (outcome.err.find(report) != std::string::npos) {
      return testing::AssertionFailure() << "the sanitizer reported a fault; stderr:\n" << outcome.err;
    }
  }
  if (!outcome.exited) {
    return testing::AssertionFailure() << "ended by signal " << outcome.signal << ", expected exit status "
                                       << expected << "; stderr:\n" << outcome.err;
  }
  if (outcome.status != expected) {
    return testing::AssertionFailure() << "exit status " << outcome.status << ", expected " << expected
                                       << "; stderr:\n" << outcome.err;
  }
  return testing::AssertionSuccess();
}

}  // namespace child
