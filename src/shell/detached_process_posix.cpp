// Starting a program detached, with an argument list of bytes and no shell.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "shell/launcher.h"

namespace quarn {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The full path of `program`, searched in PATH when it holds no "/"; empty when not found.
std::string ResolveProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const char* pathVariable = std::getenv("PATH");
  std::string_view folders = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    std::string candidate(folder.empty() ? std::string_view(".") : folder);
    candidate.append("/").append(program);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string CurrentWorkingFolder() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   ProgramEnded ended) {
  const std::string executable = ResolveProgram(program);
  if (executable.empty()) return false;
  // Everything the child needs is built before fork: after it only plain system calls run.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    close_range(3, ~0U, 0);
    execv(executable.c_str(), argv.data());
    _exit(127);
  }
  // The caller never waits: a thread of its own reaps the program whenever it ends.
  std::thread([child, ended = std::move(ended)] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status)
                                             : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (ended) ended(exitStatus);
  }).detach();
  return true;
}

}  // namespace quarn
