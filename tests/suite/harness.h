// Runs the built program as a child process, with its standard streams set
// up as a test asks, and reports what it did. A program built for another
// platform runs through its launcher (qemu-user, or Wine for Windows), which
// passes all of that through.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// How to start the program, from the suite's command line (main.cpp).
struct Setup {
    std::vector<std::string> launcher; // emulator and its arguments; none natively
    std::vector<std::string> env;      // NAME=VALUE for the launcher, ahead of a case's
    std::string program;
    bool windows = false; // a Windows build: "\r\n" line ends, no SIGPIPE
};

// Reads the arguments GoogleTest left, without argv[0]:
//   [--windows] [--env NAME=VALUE]... [--] [LAUNCHER...] PROGRAM
// Returns an empty string and fills `setup`, or says what is wrong.
std::string ParseSetup(const std::vector<std::string>& args, Setup& setup);

// The setup that RunProgram uses; main sets it before the tests run.
void UseSetup(Setup setup);
bool OnWindows();

// Standard input: /dev/null, closed, a pipe held open and never written, or
// a terminal (a pseudo-terminal) at which nobody types.
enum class In { DevNull, Closed, SilentPipe, Terminal };

// Standard output: a pipe read to its end, a regular file read back after
// the exit, closed, /dev/full, or a pipe whose reader is gone before the
// program starts.
enum class Out { Pipe, File, Closed, DevFull, BrokenPipe };

// How to run the program.
struct Options {
    std::vector<std::string> args;
    bool inherit_env = true;
    std::vector<std::string> env; // used when inherit_env is false
    In in = In::DevNull;
    Out out = Out::Pipe;
    bool ignore_sigpipe = false;
};

// How a run ended.
enum class End { NotRun, Exit, Signal };

// What a run did, or what a case expects it to do.
struct Result {
    End end = End::NotRun;
    int code = 0;      // the exit status or the signal
    std::string out;   // stdout, from the pipe or the file; nothing is read
                       // from a closed stdout, /dev/full or a broken pipe
    std::string err;   // stderr
    std::string fault; // the harness's own failure, or the deadline; "" if none
};

Result Exit(int status, std::string out, std::string err);
Result Signal(int number, std::string out, std::string err);

bool operator==(const Result& a, const Result& b);
bool operator!=(const Result& a, const Result& b);

// For failure messages: how it ended, both streams, and any fault.
std::ostream& operator<<(std::ostream& os, const Result& r);

// Runs the program once. No wait is unbounded: a run still going after 10 s
// (60 s under a launcher) is killed, and the result says so.
Result RunProgram(const Options& options);
