// Black-box tests: each row runs the built program as a child process with
// its standard streams arranged for the row (harness.h), and states what the
// run must do: the exit status or signal, and the exact bytes on stdout and
// stderr, on POSIX and on Windows.
#include "harness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a run must do on each platform.
struct Outcome {
    Result posix;
    Result windows;
};

// The line, and exit status 0. Standard output is a text stream, so on
// Windows the line ends with "\r\n".
const Outcome kPrintsTheLine{Exit(0, "abcde\n", ""), Exit(0, "abcde\r\n", "")};

// A write that fails: exit status 1, and nothing said about it.
const Outcome kFailsTheWrite{Exit(1, "", ""), Exit(1, "", "")};

struct Case {
    const char* name;
    Options options;
    Outcome outcome;
    const char* cannot_run_on_windows = nullptr; // why, for a row Windows cannot run
};

// Names the row in failure messages.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// As typed at a shell prompt: no arguments, and the terminal on stdin.
Options AtAPrompt()
{
    Options o;
    o.in = In::Terminal;
    return o;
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

// On a mismatch, the whole of both: how the run ended, its two streams, and
// what the row expects.
testing::AssertionResult Matches(const char* /*run*/, const char* /*row*/,
                                 const Result& run, const Result& row)
{
    if (run == row)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the run: " << run << "\nthe row: " << row;
}

class Run : public testing::TestWithParam<Case> {};

TEST_P(Run, MatchesItsRow)
{
    const Case& c = GetParam();
    if (OnWindows() && c.cannot_run_on_windows != nullptr)
        GTEST_SKIP() << c.cannot_run_on_windows;
    const Result& row = OnWindows() ? c.outcome.windows : c.outcome.posix;
    EXPECT_PRED_FORMAT2(Matches, RunProgram(c.options), row)
        << "(row " << c.name << ", " << (OnWindows() ? "Windows" : "POSIX") << ")";
}

// The program takes no arguments: whatever it is given, it prints the line.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Run,
    testing::Values(
        Case{"None", AtAPrompt(), kPrintsTheLine},
        Case{"Help", WithArgs({"--help"}), kPrintsTheLine},
        Case{"Dash", WithArgs({"-"}), kPrintsTheLine},
        Case{"Empty", WithArgs({""}), kPrintsTheLine},
        Case{"Long", WithArgs({std::string(100000, 'x')}), kPrintsTheLine,
             "a Windows command line holds at most 32,767 characters"},
        Case{"NotUtf8", WithArgs({"\xff\xfe", "\xc3\x28", "caf\xe9"}), kPrintsTheLine},
        Case{"Many", WithArgs(std::vector<std::string>(2000, "-v")), kPrintsTheLine}),
    CaseName);

// Nor does it read its environment, whatever the locale it names.
INSTANTIATE_TEST_SUITE_P(
    Environment, Run,
    testing::Values(Case{"Empty", WithEnv({}), kPrintsTheLine,
                         "Wine needs environment variables of its own"},
                    Case{"Locale",
                         WithEnv({"LANG=tr_TR.UTF-8", "LC_ALL=de_DE.ISO-8859-1",
                                  "LC_CTYPE=no_SUCH.locale", "LC_NUMERIC=ar_EG"}),
                         kPrintsTheLine},
                    Case{"LongValues",
                         WithEnv({"LONG=" + std::string(100000, 'y'),
                                  "PATH=" + std::string(50000, '/'), "=no name",
                                  "NO_EQUALS_SIGN"}),
                         kPrintsTheLine}),
    CaseName);

// Nor its standard input: a closed one, or one that never ends, changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Stdin, Run,
    testing::Values(Case{"DevNull", WithStdin(In::DevNull), kPrintsTheLine},
                    Case{"Closed", WithStdin(In::Closed), kPrintsTheLine},
                    Case{"SilentPipe", WithStdin(In::SilentPipe), kPrintsTheLine}),
    CaseName);

// A line that cannot be written is exit status 1. With SIGPIPE at its
// default, a pipe with no reader ends the program by the signal instead, as
// it does any filter; Windows has no SIGPIPE, and the write just fails.
INSTANTIATE_TEST_SUITE_P(
    Stdout, Run,
    testing::Values(Case{"RegularFile", WithStdout(Out::File), kPrintsTheLine},
                    Case{"Closed", WithStdout(Out::Closed), kFailsTheWrite},
                    Case{"DevFull", WithStdout(Out::DevFull), kFailsTheWrite},
                    Case{"BrokenPipe",
                         WithStdout(Out::BrokenPipe),
                         {Signal(SIGPIPE, "", ""), Exit(1, "", "")}},
                    Case{"BrokenPipeWithSigpipeIgnored",
                         WithStdout(Out::BrokenPipe, true), kFailsTheWrite}),
    CaseName);

} // namespace
