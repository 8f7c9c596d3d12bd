// quarn-find's `main` on Linux: the arguments are taken as bytes, as the system gives them.
#include <signal.h>

#include <string_view>
#include <vector>

#include "cli/quarn_find.h"

int main(int argc, char** argv) {
  // A closed pipe then shows up as EPIPE from write(), which ends the program quietly.
  signal(SIGPIPE, SIG_IGN);
  return quarn::RunQuarnFind(std::vector<std::string_view>(argv + 1, argv + argc));
}
