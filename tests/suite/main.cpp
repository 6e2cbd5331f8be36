// The suite's entry point. GoogleTest takes its own flags first; the rest
// says which program to test and how to start it:
//
//   slice_append_test [--gtest_...]... [--windows] [--env NAME=VALUE]...
//                     [--] [LAUNCHER [ARG]...] PROGRAM
//
//   --windows       PROGRAM is a Windows build: its lines end "\r\n", and it
//                   has no SIGPIPE
//   --env NAME=VALUE
//                   put in every run's environment, ahead of the case's own
//                   variables, for the launcher; may be repeated
//   LAUNCHER ARG... what runs PROGRAM, such as qemu-aarch64 -L
//                   /usr/aarch64-linux-gnu, or wine64; none for a native
//                   build. execve runs it, so it is a path, not a name to
//                   look up in PATH
//   PROGRAM         the slice_append program
//
// Listing the tests (--gtest_list_tests) needs none of it.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    try {
        testing::InitGoogleTest(&argc, argv);
        const std::vector<std::string> args(argv + 1, argv + argc);
        Setup setup;
        const std::string error = ParseSetup(args, setup);
        const bool listing = GTEST_FLAG_GET(list_tests);
        if (!error.empty() && !(listing && args.empty())) {
            std::cerr << argv[0] << ": " << error << "\nusage: " << argv[0]
                      << " [--gtest_...]... [--windows] [--env NAME=VALUE]... [--] "
                         "[LAUNCHER [ARG]...] PROGRAM\n";
            return 2;
        }
        UseSetup(std::move(setup));
        return RUN_ALL_TESTS();
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return EXIT_FAILURE;
    }
}
