// Runs the built program as a child process, with its standard streams set
// up as a test asks, and reports what it did. A program built for another
// platform runs through its launcher (qemu-user, or Wine for Windows), which
// passes all of that through.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Standard input: /dev/null, closed, or a pipe held open and never written.
enum class In { DevNull, Closed, SilentPipe };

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

// What the run did.
struct Result {
    bool timed_out = false;
    bool exited = false;
    int status = -1; // exit status when exited
    int signal = 0;  // terminating signal otherwise
    std::string out; // stdout, from the pipe or the file
    std::string err;
};

// Runs the program once. No wait is unbounded: a run still going after 10 s
// (60 s under a launcher) is killed and reported as timed out.
Result RunProgram(const Options& options);

// For failure messages: the status or signal, and both streams.
std::ostream& operator<<(std::ostream& os, const Result& r);

// The program is a Windows build, run under Wine.
extern const bool kWindows;

// The line the program writes. Standard output is a text stream, so on
// Windows the line ends with "\r\n".
extern const std::string kLine;
