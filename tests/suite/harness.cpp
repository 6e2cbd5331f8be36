// The harness behind harness.h: pipes and files for the standard streams,
// fork and exec, and a deadline on every wait.
#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

extern char** environ;

const bool kWindows = SLICE_APPEND_WINDOWS;
const std::string kLine = kWindows ? "abcde\r\n" : "abcde\n";

std::ostream& operator<<(std::ostream& os, const Result& r)
{
    if (r.timed_out)
        os << "timed out; ";
    if (r.exited)
        os << "exit " << r.status;
    else
        os << "signal " << r.signal;
    return os << "; stdout " << testing::PrintToString(r.out) << "; stderr "
              << testing::PrintToString(r.err);
}

namespace {

const char* const kProgram = SLICE_APPEND_PATH;
const std::vector<std::string> kLauncher{SLICE_APPEND_LAUNCHER};
const std::vector<std::string> kLauncherEnv{SLICE_APPEND_LAUNCHER_ENV};
// Far above the program's run time, even under sanitizers or an emulator; a
// program that waited for input would hit it.
const std::chrono::seconds kDeadline{kLauncher.empty() ? 10 : 60};

// Owns one file descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

std::pair<Fd, Fd> Pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return {Fd(fds[0]), Fd(fds[1])};
}

Fd Open(const char* path, int flags)
{
    int fd = ::open(path, flags | O_CLOEXEC, 0600);
    if (fd < 0)
        ADD_FAILURE() << "open " << path << ": " << std::strerror(errno);
    return Fd(fd);
}

std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads every fd to end of file, or until the deadline passes.
bool Drain(std::vector<std::pair<int, std::string*>> sources,
           std::chrono::steady_clock::time_point deadline)
{
    while (!sources.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> fds;
        for (auto& s : sources)
            fds.push_back({s.first, POLLIN, 0});
        int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0)
                continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                sources[i].second->append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

} // namespace

Result RunProgram(const Options& o)
{
    Result r;
    std::string file_name = testing::TempDir() + "slice_append_out_XXXXXX";

    Fd in, in_writer, out, out_reader;
    if (o.in == In::DevNull)
        in = Open("/dev/null", O_RDONLY);
    else if (o.in == In::SilentPipe)
        std::tie(in, in_writer) = Pipe(); // held open, never written
    if (o.out == Out::Pipe || o.out == Out::BrokenPipe)
        std::tie(out_reader, out) = Pipe();
    if (o.out == Out::BrokenPipe)
        out_reader.reset(); // no reader before the program starts: no race
    if (o.out == Out::DevFull)
        out = Open("/dev/full", O_WRONLY);
    if (o.out == Out::File) {
        int fd = ::mkostemp(file_name.data(), O_CLOEXEC);
        if (fd < 0)
            ADD_FAILURE() << "mkostemp: " << std::strerror(errno);
        out.reset(fd);
    }
    auto [err_reader, err] = Pipe();

    // Everything the child needs is built before fork: between fork and
    // exec it makes only async-signal-safe calls.
    std::vector<std::string> args = kLauncher;
    args.push_back(kProgram);
    args.insert(args.end(), o.args.begin(), o.args.end());
    std::vector<char*> argv = CStrings(args);
    std::vector<std::string> env = kLauncherEnv; // first, so that they win
    if (o.inherit_env) {
        for (char** e = environ; *e != nullptr; ++e)
            env.push_back(*e);
    } else {
        env.insert(env.end(), o.env.begin(), o.env.end());
    }
    std::vector<char*> envp = CStrings(env);

    pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return r;
    }
    if (pid == 0) {
        ::signal(SIGPIPE, o.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (o.in == In::Closed)
            ::close(STDIN_FILENO);
        else
            ::dup2(in.get(), STDIN_FILENO);
        if (o.out == Out::Closed)
            ::close(STDOUT_FILENO);
        else
            ::dup2(out.get(), STDOUT_FILENO);
        ::dup2(err.get(), STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    // Keep only the read ends (and the silent writer), so that end of file
    // arrives when the child exits.
    in.reset();
    err.reset();
    if (o.out != Out::File)
        out.reset();

    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    std::vector<std::pair<int, std::string*>> sources{{err_reader.get(), &r.err}};
    if (out_reader.get() >= 0)
        sources.push_back({out_reader.get(), &r.out});
    r.timed_out = !Drain(sources, deadline);

    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            return r;
        }
        if (r.timed_out || std::chrono::steady_clock::now() >= deadline) {
            r.timed_out = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    r.exited = WIFEXITED(status);
    r.status = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;

    if (o.out == Out::File) {
        ::lseek(out.get(), 0, SEEK_SET);
        Drain({{out.get(), &r.out}}, deadline);
        ::unlink(file_name.c_str());
    }
    return r;
}
