// Black-box tests: each case runs the built program as a child process with
// its standard streams arranged for the case (harness.h), and checks the
// exit status or signal and the exact bytes it wrote.
#include "harness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* name;
    Options options;
    const char* not_on_windows = nullptr; // why the case cannot apply there
};

// Why the case cannot apply on this platform, or null.
const char* NotApplicable(const Case& c)
{
    return kWindows ? c.not_on_windows : nullptr;
}

// Names the case in test names and failure messages.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

Options WithArgs(std::vector<std::string> args)
{
    Options o;
    o.args = std::move(args);
    return o;
}

Options WithEnv(std::vector<std::string> env)
{
    Options o;
    o.inherit_env = false;
    o.env = std::move(env);
    return o;
}

Options WithStdin(In in)
{
    Options o;
    o.in = in;
    return o;
}

Options WithStdout(Out out, bool ignore_sigpipe = false)
{
    Options o;
    o.out = out;
    o.ignore_sigpipe = ignore_sigpipe;
    return o;
}

// Whatever the program is given, it prints the one line and exits 0.
class PrintsTheLine : public testing::TestWithParam<Case> {};

TEST_P(PrintsTheLine, ExactlyAndSilently)
{
    if (const char* why = NotApplicable(GetParam()))
        GTEST_SKIP() << why;
    Result r = RunProgram(GetParam().options);
    EXPECT_FALSE(r.timed_out) << r;
    EXPECT_TRUE(r.exited) << r;
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, kLine) << r;
    EXPECT_EQ(r.err, "") << r;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PrintsTheLine,
    testing::Values(Case{"None", Options{}}, Case{"Help", WithArgs({"--help"})},
                    Case{"Dash", WithArgs({"-"})}, Case{"Empty", WithArgs({""})},
                    Case{"Long", WithArgs({std::string(100000, 'x')}),
                         "a Windows command line holds at most 32,767 characters"},
                    Case{"NotUtf8", WithArgs({"\xff\xfe", "\xc3\x28", "caf\xe9"})},
                    Case{"Many", WithArgs(std::vector<std::string>(2000, "-v"))}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Environment, PrintsTheLine,
    testing::Values(
        Case{"Empty", WithEnv({}), "Wine needs environment variables of its own"},
        Case{"Locale", WithEnv({"LANG=tr_TR.UTF-8", "LC_ALL=de_DE.ISO-8859-1",
                                "LC_CTYPE=no_SUCH.locale", "LC_NUMERIC=ar_EG"})},
        Case{"LongValues",
             WithEnv({"LONG=" + std::string(100000, 'y'),
                      "PATH=" + std::string(50000, '/'), "=no name", "NO_EQUALS_SIGN"})}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Stdin, PrintsTheLine,
                         testing::Values(Case{"DevNull", WithStdin(In::DevNull)},
                                         Case{"Closed", WithStdin(In::Closed)},
                                         Case{"SilentPipe", WithStdin(In::SilentPipe)}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Stdout, PrintsTheLine,
                         testing::Values(Case{"RegularFile", WithStdout(Out::File)}),
                         CaseName);

// When the line cannot be written the program exits 1, still silently.
class ReportsAFailedWrite : public testing::TestWithParam<Case> {};

TEST_P(ReportsAFailedWrite, WithExitStatusOne)
{
    Result r = RunProgram(GetParam().options);
    EXPECT_FALSE(r.timed_out) << r;
    EXPECT_TRUE(r.exited) << r;
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, "") << r;
}

INSTANTIATE_TEST_SUITE_P(Stdout, ReportsAFailedWrite,
                         testing::Values(Case{"Closed", WithStdout(Out::Closed)},
                                         Case{"DevFull", WithStdout(Out::DevFull)},
                                         Case{"BrokenPipeWithSigpipeIgnored",
                                              WithStdout(Out::BrokenPipe, true)}),
                         CaseName);

// With SIGPIPE at its default, a pipe with no reader ends the program by the
// signal, as it does any standard filter.
TEST(BrokenPipe, EndsTheProgramBySigpipe)
{
    if (kWindows)
        GTEST_SKIP() << "Windows has no SIGPIPE";
    Result r = RunProgram(WithStdout(Out::BrokenPipe));
    EXPECT_FALSE(r.timed_out) << r;
    EXPECT_FALSE(r.exited) << r;
    EXPECT_EQ(r.signal, SIGPIPE) << r;
    EXPECT_EQ(r.err, "") << r;
}

// Windows has no SIGPIPE: the write fails, as with any other failed write.
TEST(BrokenPipe, FailsTheWriteOnWindows)
{
    if (!kWindows)
        GTEST_SKIP() << "on POSIX a broken pipe raises SIGPIPE";
    Result r = RunProgram(WithStdout(Out::BrokenPipe));
    EXPECT_FALSE(r.timed_out) << r;
    EXPECT_TRUE(r.exited) << r;
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, "") << r;
}

} // namespace
