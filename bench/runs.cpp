// Wall time and peak RSS of a few short programs, measured side by side.
//
//   runs ROUNDS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...
//
// Each round runs every program once, in an order that rotates from round to
// round, all pinned to one CPU, with standard output on /dev/null. For each
// program it prints one line: the median wall time in microseconds, the
// median peak RSS in KiB, then, for every program j, the median over rounds
// of this program's time divided by program j's time in the same round. A
// drift of the machine moves both sides of a pair alike, so the ratios hold
// steadier than the times.
//
// hyperfine, the usual tool, runs all of one command's runs before the next
// command's, so it cannot pair them; and a shell's fork costs more than these
// programs take to run.
//
// Peak RSS is VmHWM read at the exit of a traced child. The RSS that wait4()
// reports is no good here: the kernel keeps the forked child's high-water
// mark across exec, so it counts the parent too. VmHWM moves by a few pages
// from run to run (where ASLR puts the image decides how many pages each
// fault maps around it), so it is the median of several runs.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<char*>; // null-terminated argv

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "runs: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the command to its end; returns the wall time in microseconds.
double TimeOne(const Command& command, const posix_spawn_file_actions_t& actions)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, command[0], &actions, nullptr, command.data(), environ) != 0)
        Fail(command[0]);
    int status;
    if (waitpid(pid, &status, 0) != pid)
        Fail("waitpid");
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "runs: %s did not exit 0\n", command[0]);
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Runs the command traced, stops it as it exits and reads its VmHWM (KiB);
// -1 where tracing is not allowed.
long PeakRss(const Command& command)
{
    pid_t pid = fork();
    if (pid < 0)
        Fail("fork");
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
        execve(command[0], command.data(), environ); // stops with SIGTRAP
        _exit(127);
    }
    int status;
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) // the child could not be traced
        return -1;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    long kib = -1;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0)
                    kib = std::strtol(line.c_str() + 6, nullptr, 10);
        } else {
            signal = WSTOPSIG(status); // pass the child's own signals on
        }
        ptrace(PTRACE_CONT, pid, nullptr, signal);
    }
    return kib;
}

} // namespace

int main(int argc, char** argv)
{
    // ROUNDS must be a whole number from 1: strtol reports what atoi hides.
    int rounds = 0;
    if (argc > 2) {
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(argv[1], &end, 10);
        if (errno == 0 && end != argv[1] && *end == '\0' && parsed <= 1000000)
            rounds = static_cast<int>(parsed);
    }
    std::vector<Command> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.back().push_back(nullptr);
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    commands.back().push_back(nullptr);
    if (rounds < 1 || commands.back().size() < 2) {
        std::fprintf(stderr,
                     "usage: runs ROUNDS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...\n");
        return 2;
    }

    // One CPU for every run, so that no run pays for a migration.
    cpu_set_t cpu;
    CPU_ZERO(&cpu);
    CPU_SET(sched_getcpu(), &cpu);
    sched_setaffinity(0, sizeof cpu, &cpu);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const std::size_t n = commands.size();
    std::vector<std::vector<double>> times(n);
    for (int round = -rounds / 10; round < rounds; ++round) { // a tenth to warm up
        std::vector<double> t(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t i = (static_cast<std::size_t>(round + rounds) + k) % n;
            t[i] = TimeOne(commands[i], actions);
        }
        if (round >= 0)
            for (std::size_t i = 0; i < n; ++i)
                times[i].push_back(t[i]);
    }

    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> rss(51);
        for (double& kib : rss)
            kib = static_cast<double>(PeakRss(commands[i]));
        std::printf("%.1f %.0f", Median(times[i]), Median(rss));
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<double> ratio(times[i].size());
            for (std::size_t r = 0; r < ratio.size(); ++r)
                ratio[r] = times[i][r] / times[j][r];
            std::printf(" %.3f", Median(ratio));
        }
        std::printf("\n");
    }
}
