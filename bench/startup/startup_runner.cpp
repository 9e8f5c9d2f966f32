// Starts a program RUNS times, one after the other, and measures each run:
// the wall time from just before fork to its end, the time to the
// "first-frame-ns N" line the program prints (CLOCK_MONOTONIC, the same clock),
// and its peak resident memory from wait4. Prints one line per run and then
// the medians:
//   run    I WALL_MS FRAME_MS MAXRSS_KB
//   median WALL_MS FRAME_MS MAXRSS_KB
// A run that exits with a failure, prints no first frame or outlasts the time
// limit is killed and ends the measurement with status 1.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
  double wallMs = 0;
  double frameMs = 0;
  long maxRssKb = 0;
};

bool RunOnce(char** argv, int timeoutSeconds, Run& run) {
  int out[2];
  if (pipe(out) != 0) return false;
  const long long start = NowNs();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  close(out[1]);
  std::string output;
  const long long deadline = start + timeoutSeconds * 1000000000LL;
  bool timedOut = false;
  for (;;) {
    const long long left = deadline - NowNs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd fd{out[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left / 1000000 + 1));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const long long end = NowNs();
  if (timedOut) {
    std::fprintf(stderr, "%s: no end within %d s\n", argv[0], timeoutSeconds);
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: ended with status %d\n", argv[0], status);
    return false;
  }
  const size_t at = output.find("first-frame-ns ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s: printed no first frame\n", argv[0]);
    return false;
  }
  const long long frame = std::atoll(output.c_str() + at + std::strlen("first-frame-ns "));
  run.wallMs = (end - start) / 1e6;
  run.frameMs = (frame - start) / 1e6;
  run.maxRssKb = usage.ru_maxrss;
  return true;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS TIMEOUT_SECONDS PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int timeoutSeconds = std::atoi(argv[2]);
  if (runs < 1 || timeoutSeconds < 1) {
    std::fprintf(stderr, "%s: RUNS and TIMEOUT_SECONDS must be positive\n", argv[0]);
    return 2;
  }
  std::vector<double> walls, frames;
  std::vector<long> rss;
  for (int i = 1; i <= runs; ++i) {
    Run run;
    if (!RunOnce(argv + 3, timeoutSeconds, run)) return 1;
    std::printf("run    %d %.2f %.2f %ld\n", i, run.wallMs, run.frameMs, run.maxRssKb);
    walls.push_back(run.wallMs);
    frames.push_back(run.frameMs);
    rss.push_back(run.maxRssKb);
  }
  std::printf("median %.2f %.2f %ld\n", Median(walls), Median(frames), Median(rss));
}
