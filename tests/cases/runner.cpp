// Runs the program as a row of kCases says (arguments, environment, standard
// streams) and checks how it ended (exit status or signal) and its stdout and
// stderr, whole, against the row. Exit status 0 if they match, 77 if the row
// cannot run on Windows (skipped), 1 if not:
//   slice_append_cases [--windows] CASE [LAUNCHER [ARG]...] PROGRAM
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Strings = std::vector<std::string>;

enum In { DevNull, StdinClosed, SilentPipe, Terminal };
enum Out { Pipe, File, StdoutClosed, DevFull, BrokenPipe, BrokenPipeSigpipeIgnored };

// How a run ended: the exit status or the signal, and its two streams.
struct End {
    bool signaled;
    int code;
    std::string out, err;
};

// What a run must do on POSIX, and on Windows, where standard output is a
// text stream (the line ends "\r\n") and there is no SIGPIPE.
struct Outcome {
    End posix, windows;
};
const Outcome kLine{{false, 0, "abcde\n", ""}, {false, 0, "abcde\r\n", ""}};
// A write that fails: exit status 1, and nothing said about it.
const Outcome kFails{{false, 1, "", ""}, {false, 1, "", ""}};
const Outcome kSigpipe{{true, SIGPIPE, "", ""}, {false, 1, "", ""}};

const Strings kLongArgument{std::string(100000, 'x')};
const Strings kNoVariables;
const Strings kLocale{"LANG=tr_TR.UTF-8", "LC_ALL=de_DE.ISO-8859-1",
                      "LC_CTYPE=no_SUCH.locale", "LC_NUMERIC=ar_EG"};
const Strings kLongValues{"LONG=" + std::string(100000, 'y'),
                          "PATH=" + std::string(50000, '/'), "=no name",
                          "NO_EQUALS_SIGN"};
const char* const kCommandLine = "a Windows command line holds at most 32,767 characters";
const char* const kWineNeedsSome = "Wine needs environment variables of its own";

struct Case {
    const char* name;
    Outcome outcome;
    In in = DevNull;
    Out out = Pipe;
    Strings args = {};
    const Strings* env = nullptr;         // the whole environment, or the runner's
    const char* not_on_windows = nullptr; // why Windows cannot run it
};

const Case kCases[] = {
    // The program takes no arguments: whatever it is given, it prints the
    // line. None is as typed at a prompt: a terminal on stdin, nobody typing.
    {"Arguments.None", kLine, Terminal},
    {"Arguments.Help", kLine, DevNull, Pipe, {"--help"}},
    {"Arguments.Dash", kLine, DevNull, Pipe, {"-"}},
    {"Arguments.Empty", kLine, DevNull, Pipe, {""}},
    {"Arguments.Long", kLine, DevNull, Pipe, kLongArgument, nullptr, kCommandLine},
    {"Arguments.NotUtf8", kLine, DevNull, Pipe, {"\xff\xfe", "\xc3\x28", "caf\xe9"}},
    {"Arguments.Many", kLine, DevNull, Pipe, Strings(2000, "-v")},
    // Nor does it read its environment, whatever the locale it names.
    {"Environment.Empty", kLine, DevNull, Pipe, {}, &kNoVariables, kWineNeedsSome},
    {"Environment.Locale", kLine, DevNull, Pipe, {}, &kLocale},
    {"Environment.LongValues", kLine, DevNull, Pipe, {}, &kLongValues},
    // Nor its stdin: a closed one, or one that never ends, changes nothing.
    {"Stdin.DevNull", kLine, DevNull},
    {"Stdin.Closed", kLine, StdinClosed},
    {"Stdin.SilentPipe", kLine, SilentPipe},
    // A line that cannot be written is exit status 1. With SIGPIPE at its
    // default, a pipe with no reader ends the program by the signal, as it
    // does any filter; Windows has no SIGPIPE, and the write just fails.
    {"Stdout.RegularFile", kLine, DevNull, File},
    {"Stdout.Closed", kFails, DevNull, StdoutClosed},
    {"Stdout.DevFull", kFails, DevNull, DevFull},
    {"Stdout.BrokenPipe", kSigpipe, DevNull, BrokenPipe},
    {"Stdout.BrokenPipeWithSigpipeIgnored", kFails, DevNull, BrokenPipeSigpipeIgnored},
};

// A fault of the runner's own fails the test and says what failed.
[[noreturn]] void Fail(const std::string& what)
{
    std::printf("runner: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// A call's result, unless it failed.
int Check(int result, const std::string& what)
{
    if (result == -1)
        Fail(what);
    return result;
}

// The runner's descriptors close on exec: the child keeps only 0, 1 and 2.
int Fd(int fd, const std::string& what)
{
    Check(::fcntl(Check(fd, what), F_SETFD, FD_CLOEXEC), "fcntl");
    return fd;
}

void MakePipe(int& reader, int& writer)
{
    int fds[2] = {-1, -1};
    Check(::pipe(fds), "pipe");
    reader = Fd(fds[0], "pipe");
    writer = Fd(fds[1], "pipe");
}

// Appends what fd holds now: O_NONBLOCK, as a pipe's writer may live on (in
// the runner, or in a process the child started).
void ReadMore(int fd, std::string& bytes)
{
    Check(::fcntl(fd, F_SETFL, O_NONBLOCK), "fcntl");
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<std::size_t>(n));
    if (n < 0 && errno != EAGAIN)
        Fail("read");
}

std::vector<char*> Pointers(const Strings& strings)
{
    std::vector<char*> pointers;
    for (const std::string& s : strings)
        pointers.push_back(const_cast<char*>(s.c_str())); // execve writes none
    pointers.push_back(nullptr);
    return pointers;
}

// Runs [LAUNCHER...] PROGRAM as `c` says, killed after `limit` seconds.
End RunCase(const Case& c, Strings command, int limit)
{
    int fds[3] = {-1, -1, -1}; // the child's stdin, stdout, stderr; -1 is closed
    int held = -1;             // a silent pipe's writer, or the terminal's master
    int out = -1;              // stdout's pipe or file, read back here
    int err = -1;
    if (c.in == DevNull)
        fds[0] = Fd(::open("/dev/null", O_RDONLY), "open /dev/null");
    if (c.in == SilentPipe)
        MakePipe(fds[0], held);
    if (c.in == Terminal) {
        // The child gets the terminal side; the master side, a terminal
        // emulator's, stays here.
        held = Fd(::posix_openpt(O_RDWR | O_NOCTTY), "posix_openpt");
        Check(::grantpt(held), "grantpt");
        Check(::unlockpt(held), "unlockpt");
        const char* name = ::ptsname(held);
        fds[0] = Fd(::open(name != nullptr ? name : "", O_RDWR | O_NOCTTY),
                    "open the terminal");
    }
    if (c.out == Pipe || c.out == BrokenPipe || c.out == BrokenPipeSigpipeIgnored)
        MakePipe(out, fds[1]);
    if (c.out == BrokenPipe || c.out == BrokenPipeSigpipeIgnored)
        ::close(std::exchange(out, -1)); // gone before the program starts: no race
    if (c.out == DevFull)
        fds[1] = Fd(::open("/dev/full", O_WRONLY), "open /dev/full");
    if (c.out == File) {
        char name[] = "slice_append_out_XXXXXX"; // in the working directory
        out = fds[1] = Fd(::mkstemp(name), "mkstemp");
        ::unlink(name);
    }
    MakePipe(err, fds[2]);

    command.insert(command.end(), c.args.begin(), c.args.end());
    const std::string exec_failed = "runner: execve " + command[0];
    std::vector<char*> argv = Pointers(command);
    std::vector<char*> envp = Pointers(c.env != nullptr ? *c.env : kNoVariables);
    const pid_t pid = Check(::fork(), "fork");
    if (pid == 0) {
        // The runner has one thread, so the child may call anything.
        ::signal(SIGPIPE, c.out == BrokenPipeSigpipeIgnored ? SIG_IGN : SIG_DFL);
        for (int i = 0; i < 3; ++i)
            static_cast<void>(fds[i] < 0 ? ::close(i) : ::dup2(fds[i], i));
        ::execve(argv[0], argv.data(), c.env != nullptr ? envp.data() : environ);
        std::perror(exec_failed.c_str());
        ::_exit(127);
    }

    // The deadline: every 10 ms, waitpid, and the pipes read so that none
    // fills; SIGKILL once it has passed.
    End end{false, 0, "", ""};
    int status = 0;
    int ms = 0;
    for (pid_t done = 0; done == 0; ms += 10) {
        if (ms == limit * 1000)
            ::kill(pid, SIGKILL);
        ::poll(nullptr, 0, 10); // sleeps 10 ms
        done = Check(::waitpid(pid, &status, WNOHANG), "waitpid");
        if (c.out == Pipe)
            ReadMore(out, end.out);
        ReadMore(err, end.err);
    }
    if (ms > limit * 1000)
        std::printf("runner: killed the program, still running after %d s\n", limit);
    if (c.out == File) {
        if (::lseek(out, 0, SEEK_SET) != 0)
            Fail("lseek");
        ReadMore(out, end.out);
    }
    end.signaled = WIFSIGNALED(status);
    end.code = end.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
    return end;
}

// Bytes in C's notation: "abcde\x0a".
std::string Quoted(const std::string& bytes)
{
    std::string quoted = "\"";
    for (const char ch : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(ch));
        quoted +=
            ch >= ' ' && ch <= '~' && ch != '"' && ch != '\\' ? std::string(1, ch) : hex;
    }
    return quoted + '"';
}

// How a run ended, as the runner prints it: two that match print the same.
std::string Describe(const End& end)
{
    const std::string code = std::to_string(end.code);
    const std::string how = end.signaled
                                ? "signal " + code + " (" + ::strsignal(end.code) + ")"
                                : "exit status " + code;
    return how + "; stdout " + Quoted(end.out) + "; stderr " + Quoted(end.err);
}

} // namespace

int main(int argc, char** argv)
{
    const bool windows = argc > 1 && std::strcmp(argv[1], "--windows") == 0;
    const Strings args(argv + (windows ? 2 : 1), argv + argc);
    const Case* c = std::begin(kCases);
    while (c != std::end(kCases) && (args.empty() || args[0] != c->name))
        ++c;
    if (args.size() < 2 || c == std::end(kCases)) {
        std::printf("usage: %s [--windows] CASE [LAUNCHER [ARG]...] PROGRAM\n", argv[0]);
        return 1;
    }
    if (windows && c->not_on_windows != nullptr) {
        std::printf("skipped: %s\n", c->not_on_windows);
        return 77;
    }

    // Far above the program's run time, even under sanitizers or an
    // emulator on a loaded machine; a program that waits for input hits it.
    const int limit = args.size() > 2 ? 60 : 10;
    const std::string run =
        Describe(RunCase(*c, Strings(args.begin() + 1, args.end()), limit));
    const std::string row = Describe(windows ? c->outcome.windows : c->outcome.posix);
    std::printf("the run: %s\nthe row: %s\n", run.c_str(), row.c_str());
    if (run == row)
        return 0;
    std::printf("%s: not as its %s row says\n", c->name, windows ? "Windows" : "POSIX");
    return 1;
}
