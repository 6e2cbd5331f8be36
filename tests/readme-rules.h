// What readme-check writes of README.md as C++, one unit a rule or block,
// and readme-rules.cpp runs: each unit registers itself before main().
// C++98, like the program, so that every standard and library builds it.
#ifndef SLICE_APPEND_README_RULES_H
#define SLICE_APPEND_README_RULES_H

#include <string>

// The standard this file is built under (MSVC keeps __cplusplus at C++98).
#if defined(_MSVC_LANG)
#define RULES_CPLUSPLUS _MSVC_LANG
#else
#define RULES_CPLUSPLUS __cplusplus
#endif

// The library's version, or 0 for another library: what a run reports, and
// what a call some library does not compile is left out on. libc++ 14 is
// 14000, and from libc++ 16 on it has six digits (160000).
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 100000
#define RULES_LIBCXX (_LIBCPP_VERSION / 1000)
#elif defined(_LIBCPP_VERSION)
#define RULES_LIBCXX (_LIBCPP_VERSION / 10000)
#else
#define RULES_LIBCXX 0
#endif
#if defined(_GLIBCXX_RELEASE)
#define RULES_LIBSTDCXX _GLIBCXX_RELEASE
#else
#define RULES_LIBSTDCXX 0
#endif

enum Outcome { kReturns, kOutOfRange, kLengthError, kOther, kRefused };
enum Library { kNone, kLibstdcxx, kLibcxx };

// What the README says a call does on a library (kNone: on every library),
// on the versions and standards named ("" for all of them).
struct Expect {
    Library library;
    const char* versions;  // "13, 14, 15"
    const char* standards; // "11, 14, 17"
    Outcome outcome;
    std::string (*result)(); // the target after a call that returns
};

struct Row {
    long standard; // the __cplusplus it holds from
    void (*call)(std::string& target, const std::string& source);
    int expects;
    Expect expect[8];
};

// What a block prints: the standard's, or that of some versions of a library.
struct Output {
    Library library;      // kNone for the standard's
    const char* versions; // "13, 14, 19"
    const char* text;     // 0 ends the list
};

struct Block {
    long standard;
    void (*run)();
    Output outputs[8];
};

// A rule (row) or a block (block), named by the id readme-check gives it.
struct Unit {
    const char* id;
    const Row* row;
    const Block* block;
    Unit* next;
};

bool Register(Unit& unit);

// `target` and `source` before each call, as the README's setup makes them
// (a unit of its own).
void RulesFresh(std::string& target, std::string& source);

#endif
