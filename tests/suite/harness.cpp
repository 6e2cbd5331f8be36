// The harness behind harness.h: the setup from the command line, pipes and
// files for the standard streams, fork and exec, and a deadline on every
// wait.
#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

Setup& CurrentSetup()
{
    static Setup setup;
    return setup;
}

// "what: strerror(errno)", for the errno of the call that just failed.
std::string Errno(const std::string& what)
{
    const int e = errno;
    return what + ": " + std::strerror(e);
}

// Owns one file descriptor.
class Fd {
  public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// A pipe whose ends close on exec. On a failure both stay closed.
bool MakePipe(Fd& read_end, Fd& write_end, std::string& fault)
{
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        fault = Errno("pipe2");
        return false;
    }
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

bool Open(Fd& fd, const char* path, int flags, std::string& fault)
{
    fd.reset(::open(path, flags | O_CLOEXEC));
    if (fd.get() < 0)
        fault = Errno(std::string("open ") + path);
    return fd.get() >= 0;
}

// An unnamed temporary file, read and written through `fd`.
bool TempFile(Fd& fd, std::string& fault)
{
    std::string name = testing::TempDir() + "slice_append_out_XXXXXX";
    fd.reset(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        fault = Errno("mkostemp " + name);
        return false;
    }
    ::unlink(name.c_str());
    return true;
}

// A pseudo-terminal: `terminal` is its terminal side, which the child gets,
// and `master` the side a terminal emulator would hold.
bool OpenTerminal(Fd& terminal, Fd& master, std::string& fault)
{
    master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0 || ::grantpt(master.get()) != 0 ||
        ::unlockpt(master.get()) != 0) {
        fault = Errno("posix_openpt");
        return false;
    }
    const char* name = ::ptsname(master.get());
    if (name == nullptr) {
        fault = Errno("ptsname");
        return false;
    }
    return Open(terminal, name, O_RDWR | O_NOCTTY, fault);
}

// The parent's ends of the child's streams, and the child's own.
struct Streams {
    Fd in, in_writer;         // stdin, and the writer of a silent pipe or terminal
    Fd out, out_reader;       // stdout (or the file), and a pipe's read end
    Fd err, err_reader;       // stderr
    Fd exec_err, exec_reader; // errno of a failed execve
};

bool MakeStreams(const Options& o, Streams& s, std::string& fault)
{
    bool ok = MakePipe(s.err_reader, s.err, fault) &&
              MakePipe(s.exec_reader, s.exec_err, fault);
    if (ok && o.in == In::DevNull)
        ok = Open(s.in, "/dev/null", O_RDONLY, fault);
    if (ok && o.in == In::SilentPipe)
        ok = MakePipe(s.in, s.in_writer, fault); // held open, never written
    if (ok && o.in == In::Terminal)
        ok = OpenTerminal(s.in, s.in_writer, fault); // nobody types
    if (ok && (o.out == Out::Pipe || o.out == Out::BrokenPipe))
        ok = MakePipe(s.out_reader, s.out, fault);
    if (ok && o.out == Out::BrokenPipe)
        s.out_reader.reset(); // no reader before the program starts: no race
    if (ok && o.out == Out::DevFull)
        ok = Open(s.out, "/dev/full", O_WRONLY, fault);
    if (ok && o.out == Out::File)
        ok = TempFile(s.out, fault);
    return ok;
}

std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads every fd to end of file. False if the deadline passes first, or if
// a poll fails (`fault` then says why).
bool Drain(std::vector<std::pair<int, std::string*>> sources,
           std::chrono::steady_clock::time_point deadline, std::string& fault)
{
    while (!sources.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> fds;
        fds.reserve(sources.size());
        for (auto& s : sources)
            fds.push_back({s.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            fault = Errno("poll");
            return false;
        }
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                sources[i].second->append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

// Reads a regular file from its start. Such reads never block.
void ReadBack(int fd, std::string& to, std::string& fault)
{
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        fault = Errno("lseek");
        return;
    }
    for (;;) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            to.append(buf, static_cast<std::size_t>(n));
        else if (n == 0)
            return;
        else if (errno != EINTR) {
            fault = Errno("read");
            return;
        }
    }
}

// Waits for the child, kills it if it is still running at the deadline
// (at once if `kill_now`), and records how it ended. False if it was killed
// or could not be waited for.
bool Reap(pid_t pid, bool kill_now, std::chrono::steady_clock::time_point deadline,
          Result& r)
{
    bool killed = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            r.fault = Errno("waitpid");
            return false;
        }
        if (done < 0 || killed)
            continue;
        if (kill_now || std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (WIFEXITED(status)) {
        r.end = End::Exit;
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.end = End::Signal;
        r.code = WTERMSIG(status);
    }
    return !killed;
}

} // namespace

std::string ParseSetup(const std::vector<std::string>& args, Setup& setup)
{
    Setup s;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind('-', 0) == 0; ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--windows") {
            s.windows = true;
        } else if (arg == "--env" && i + 1 < args.size()) {
            const std::string& var = args[++i];
            const std::size_t eq = var.find('=');
            if (eq == 0 || eq == std::string::npos)
                return "--env takes NAME=VALUE, not \"" + var + "\"";
            s.env.push_back(var);
        } else if (arg == "--env") {
            return "--env needs NAME=VALUE after it";
        } else {
            return "unknown option " + arg;
        }
    }
    if (i == args.size())
        return "no PROGRAM to test";
    s.launcher.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end() - 1);
    s.program = args.back();
    if (s.program.empty())
        return "PROGRAM is an empty string";
    setup = std::move(s);
    return "";
}

void UseSetup(Setup setup)
{
    CurrentSetup() = std::move(setup);
}

bool OnWindows()
{
    return CurrentSetup().windows;
}

Result Exit(int status, std::string out, std::string err)
{
    return {End::Exit, status, std::move(out), std::move(err), ""};
}

Result Signal(int number, std::string out, std::string err)
{
    return {End::Signal, number, std::move(out), std::move(err), ""};
}

bool operator==(const Result& a, const Result& b)
{
    return a.end == b.end && a.code == b.code && a.out == b.out && a.err == b.err &&
           a.fault == b.fault;
}

std::ostream& operator<<(std::ostream& os, const Result& r)
{
    if (r.end == End::Exit)
        os << "exit " << r.code;
    else if (r.end == End::Signal)
        os << "signal " << r.code << " (" << ::strsignal(r.code) << ")";
    else
        os << "not run";
    os << "; stdout " << testing::PrintToString(r.out) << "; stderr "
       << testing::PrintToString(r.err);
    if (!r.fault.empty())
        os << "; harness: " << r.fault;
    return os;
}

Result RunProgram(const Options& o)
{
    const Setup& setup = CurrentSetup();
    Result r;
    Streams s;
    if (!MakeStreams(o, s, r.fault))
        return r;

    // Everything the child needs is built before fork: between fork and
    // exec it makes only async-signal-safe calls.
    std::vector<std::string> args = setup.launcher;
    args.push_back(setup.program);
    args.insert(args.end(), o.args.begin(), o.args.end());
    std::vector<char*> argv = CStrings(args);
    // The launcher's variables first: of two with one name, getenv finds
    // the first.
    std::vector<std::string> env = setup.env;
    if (o.inherit_env) {
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
    } else {
        env.insert(env.end(), o.env.begin(), o.env.end());
    }
    std::vector<char*> envp = CStrings(env);

    const pid_t pid = ::fork();
    if (pid < 0) {
        r.fault = Errno("fork");
        return r;
    }
    if (pid == 0) {
        ::signal(SIGPIPE, o.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (o.in == In::Closed)
            ::close(STDIN_FILENO);
        else
            ::dup2(s.in.get(), STDIN_FILENO);
        if (o.out == Out::Closed)
            ::close(STDOUT_FILENO);
        else
            ::dup2(s.out.get(), STDOUT_FILENO);
        ::dup2(s.err.get(), STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        const int e = errno;
        const ssize_t ignored = ::write(s.exec_err.get(), &e, sizeof e);
        static_cast<void>(ignored);
        ::_exit(127);
    }

    // Keep only the read ends (and the silent writer, and the file), so
    // that end of file arrives when the child is done with its streams.
    s.in.reset();
    s.err.reset();
    s.exec_err.reset();
    if (o.out != Out::File)
        s.out.reset();

    // Far above the program's run time, even under sanitizers or an
    // emulator on a loaded machine; a program that waited for input would
    // hit it.
    const int limit = setup.launcher.empty() ? 10 : 60;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    std::string exec_errno;
    std::vector<std::pair<int, std::string*>> sources{{s.err_reader.get(), &r.err},
                                                      {s.exec_reader.get(), &exec_errno}};
    if (s.out_reader.get() >= 0)
        sources.emplace_back(s.out_reader.get(), &r.out);
    const bool drained = Drain(sources, deadline, r.fault);
    const bool ended = Reap(pid, !drained, deadline, r);
    if (r.fault.empty() && !drained)
        r.fault = "stdout or stderr still open after " + std::to_string(limit) + " s";
    else if (r.fault.empty() && !ended)
        r.fault = "still running after " + std::to_string(limit) + " s";
    int exec_error = 0;
    if (exec_errno.size() == sizeof exec_error) {
        std::memcpy(&exec_error, exec_errno.data(), sizeof exec_error);
        r.fault = std::string("execve ") + argv[0] + ": " + std::strerror(exec_error);
    }

    if (o.out == Out::File && drained)
        ReadBack(s.out.get(), r.out, r.fault);
    return r;
}
