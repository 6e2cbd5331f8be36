// slice_append_runs PROGRAM FLOOR: the startup cost of PROGRAM, FLOOR, FLOOR
// given an argument (it then only exits) and coreutils printf, as a Markdown
// table. README.md gives the method.
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using Command = std::vector<const char*>; // argv, null-terminated

// The number after the word KEY in the file at PATH.
static double After(const std::string& path, const std::string& key)
{
    std::ifstream in(path);
    for (std::string word; in >> word && word != key;)
        ;
    double number = 0;
    if (!(in >> number))
        throw std::runtime_error("no number after " + key + " in " + path);
    return number;
}

// The median of A, or of the ratios A[r] / B[r]; the counts are odd.
static double Median(std::vector<double> a, const std::vector<double>& b = {})
{
    for (std::size_t r = 0; r < b.size(); ++r)
        a[r] /= b[r];
    std::sort(a.begin(), a.end());
    return a[a.size() / 2];
}

// Runs the command to an exit that must be 0 and returns its wall time in us
// or, traced, its VmHWM in KiB as it exits. Not the RSS of wait4(): exec
// keeps the high-water mark of the forked child, the parent's.
static double Run(const Command& command, bool traced = false)
{
    auto* const argv = const_cast<char* const*>(command.data());
    pid_t pid = traced ? fork() : -1;
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[0], argv); // stops at once
        _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    if (!traced && posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        pid = -1; // fails below
    int status = -1;
    double kib = -1;
    for (waitpid(pid, &status, 0); WIFSTOPPED(status); waitpid(pid, &status, 0)) {
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            kib = After("/proc/" + std::to_string(pid) + "/status", "VmHWM:");
        const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, nullptr, signal); // the program's own, passed on
    }
    const std::chrono::duration<double, std::micro> time =
        std::chrono::steady_clock::now() - start;
    if (status != 0 || (traced && kib < 0))
        throw std::runtime_error(
            argv[0] + std::string(status ? " did not run to exit 0" : " was not traced"));
    return traced ? kib : time.count();
}

int main(int argc, char** argv)
try {
    if (argc != 3)
        throw std::runtime_error("usage: slice_append_runs PROGRAM FLOOR");
    const char* names[] = {"slice_append", "floor", "exit only", "printf 'abcde\\n'"};
    const std::vector<Command> commands{{argv[1], nullptr},
                                        {argv[2], nullptr},
                                        {argv[2], "-", nullptr},
                                        {"/usr/bin/printf", "abcde\\n", nullptr}};
    std::vector<std::vector<double>> instructions(4), time(4), rss(4); // of each program
    // The table goes to standard output; what the programs print, to
    // stdout.txt, checked, then to /dev/null.
    FILE* const table = fdopen(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), "w");
    std::freopen("stdout.txt", "w", stdout);
    for (const Command& command : commands)
        Run(command);
    std::ifstream out("stdout.txt");
    if (std::string(std::istreambuf_iterator<char>(out), {}) != "abcde\nabcde\nabcde\n")
        throw std::runtime_error("the programs printed other than abcde: see stdout.txt");
    std::freopen("/dev/null", "w", stdout);
    for (std::size_t i = 0; i < 4; ++i) {
        Run({"valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=callgrind.out",
             commands[i][0], commands[i][1], nullptr});
        instructions[i].push_back(After("callgrind.out", "summary:"));
    }

    // Rounds that run every program once, in an order that rotates: 51 read
    // the peak RSS, and warm up; 1,001 time the runs.
    for (std::size_t round = 0; round < 51 + 1001; ++round)
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t i = (round + k) % 4;
            if (round < 51)
                rss[i].push_back(Run(commands[i], true));
            else
                time[i].push_back(Run(commands[i]));
        }

    // Each figure's median, then its ratios to printf's and to the floor's: the
    // medians of the ratios within a round, as the machine's drift moves both.
    std::fprintf(
        table,
        "| program | instructions | vs printf | vs floor | wall time, us | vs printf "
        "| vs floor | peak RSS, KiB | vs printf | vs floor |\n"
        "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    for (std::size_t i = 0; i < 4; ++i) {
        std::fprintf(table, "| %s |", names[i]);
        for (const auto* f : {&instructions, &time, &rss})
            std::fprintf(table, " %.0f | %.2fx | %.2fx |", Median((*f)[i]),
                         Median((*f)[i], (*f)[3]), Median((*f)[i], (*f)[1]));
        std::fprintf(table, "\n");
    }
} catch (const std::exception& e) {
    std::fprintf(stderr, "slice_append_runs: %s\n", e.what());
    return 1;
}
