// Checks README.md's rules of append(str, pos, n) against the standard
// library this build links: each call, compiled as the README writes it,
// and each ```cpp block with what it prints. tests/readme.cmake writes them
// into readme_rules.inc. C++98, like the program, so that every standard
// can build it; a rule that names a later standard holds from it on.
// GCC 12 at -O3 warns (-Wrestrict) about an overlapping copy inside
// libstdc++'s append, on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

// What the README's blocks may include: a block that is a whole program is
// compiled inside a namespace, where its #include must find the header
// included already.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

// The standard this file is built under (MSVC keeps __cplusplus at C++98).
#if defined(_MSVC_LANG)
#define RULES_CPLUSPLUS _MSVC_LANG
#else
#define RULES_CPLUSPLUS __cplusplus
#endif
#if RULES_CPLUSPLUS >= 201703L
#include <string_view>
#endif

namespace {

enum Outcome { kReturns, kOutOfRange, kLengthError, kOther };
enum Library { kNone, kLibstdcxx, kLibcxx };

struct Row {
    int line;         // in README.md; 0 ends the list
    const char* text; // the call as the README writes it
    long standard;    // the __cplusplus it holds from
    void (*call)(std::string& target, const std::string& source);
    std::string (*result)(); // the target after a call that returns
    Outcome outcome;
    const char* error; // why the rule cannot be read, or ""
};

// What a block prints: the standard's, or that of some versions of a library.
struct Output {
    Library library;      // kNone for the standard's
    const char* versions; // "13, 14, 19"
    const char* text;     // 0 ends the list
};

struct Block {
    int line; // of its first line of code; 0 ends the list
    long standard;
    void (*run)();
    Output outputs[4];
};

#include "readme_rules.inc"

#if defined(_LIBCPP_VERSION)
const Library kLibrary = kLibcxx;
const char* const kLibraryName = "libc++";
// 14000 for libc++ 14; 160000 for libc++ 16, from which on it has six digits.
const int kVersion =
    _LIBCPP_VERSION < 100000 ? _LIBCPP_VERSION / 1000 : _LIBCPP_VERSION / 10000;
#elif defined(_GLIBCXX_RELEASE)
const Library kLibrary = kLibstdcxx;
const char* const kLibraryName = "libstdc++";
const int kVersion = _GLIBCXX_RELEASE;
#else
const Library kLibrary = kNone;
const char* const kLibraryName = "a standard library";
const int kVersion = 0;
#endif

const char* Thrown(Outcome outcome)
{
    const char* const words[] = {"", "std::out_of_range", "std::length_error",
                                 "something else"};
    return words[outcome];
}

// The standard a __cplusplus value stands for.
const char* Standard(long value)
{
    const long values[] = {202100L, 202002L, 201703L, 201402L, 201103L, 0};
    const char* const names[] = {"C++23", "C++20", "C++17", "C++14", "C++11", "C++98"};
    int i = 0;
    while (value < values[i])
        ++i;
    return names[i];
}

// A string as C++ would write it, so that a control character shows.
std::string Show(const std::string& text)
{
    std::string shown("\"");
    for (std::string::const_iterator c = text.begin(); c != text.end(); ++c) {
        const unsigned byte = static_cast<unsigned char>(*c);
        if (*c == '"' || *c == '\\') {
            shown += '\\';
            shown += *c;
        } else if (*c == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            const char digits[] = "0123456789abcdef";
            shown += "\\x";
            shown += digits[byte / 16];
            shown += digits[byte % 16];
        } else {
            shown += *c;
        }
    }
    return shown + '"';
}

// What a call did, in the README's words: gives "..." or throws std::x.
std::string Says(Outcome outcome, const std::string& target)
{
    if (outcome == kReturns)
        return "gives " + Show(target);
    return std::string("throws ") + Thrown(outcome);
}

bool Check(const Row& row)
{
    if (*row.error != '\0') {
        std::printf("FAIL: README.md:%d: cannot read this rule: %s\n", row.line,
                    row.error);
        return false;
    }
    if (row.standard > RULES_CPLUSPLUS) {
        std::printf("skip: README.md:%d: %s holds from %s on\n", row.line, row.text,
                    Standard(row.standard));
        return true;
    }
    std::string target(kTarget);
    const std::string source(kSource);
    Outcome got = kReturns;
    try {
        row.call(target, source);
    } catch (const std::out_of_range&) {
        got = kOutOfRange;
    } catch (const std::length_error&) {
        got = kLengthError;
    } catch (...) {
        got = kOther;
    }
    // Since C++11 a call that throws leaves the string as it was.
    const std::string after = got == kReturns ? row.result() : std::string(kTarget);
    const bool checked = got == kReturns || RULES_CPLUSPLUS >= 201103L;
    std::string did = Says(got, target);
    if (got != kReturns && target != kTarget)
        did += " and leaves " + Show(target);
    if (got != row.outcome || (checked && target != after)) {
        std::printf("FAIL: README.md:%d: %s %s; the README says it %s\n", row.line,
                    row.text, did.c_str(), Says(row.outcome, after).c_str());
        return false;
    }
    std::printf("ok: README.md:%d: %s %s\n", row.line, row.text, did.c_str());
    return true;
}

bool Names(const Output& output, int version)
{
    std::ostringstream item;
    item << ", " << version << ",";
    return (", " + std::string(output.versions) + ",").find(item.str()) !=
           std::string::npos;
}

// Runs a block with std::cout sent to a string. A library version that the
// README names prints what it says for it; another version of a library it
// names may print either, and is only reported.
bool Run(const Block& block)
{
    if (block.standard > RULES_CPLUSPLUS) {
        std::printf("skip: README.md:%d: the block holds from %s on\n", block.line,
                    Standard(block.standard));
        return true;
    }
    std::ostringstream printed;
    std::streambuf* const cout = std::cout.rdbuf(printed.rdbuf());
    bool threw = false;
    try {
        block.run();
    } catch (...) {
        threw = true;
    }
    std::cout.rdbuf(cout);
    const std::string got = printed.str();
    const Output* want = &block.outputs[0];
    bool unnamed = false;
    for (const Output* o = block.outputs + 1; o->text != 0; ++o) {
        if (o->library == kLibrary && Names(*o, kVersion))
            want = o;
        unnamed = unnamed || o->library == kLibrary;
    }
    if (unnamed && want == &block.outputs[0]) {
        std::printf(
            "info: README.md:%d: %s %d, a version the README does not name, %s %s\n",
            block.line, kLibraryName, kVersion,
            threw ? "throws after printing" : "prints", Show(got).c_str());
        return true;
    }
    if (threw || got != want->text) {
        std::printf("FAIL: README.md:%d: the block %s %s; the README says it prints %s\n",
                    block.line, threw ? "threw after printing" : "prints",
                    Show(got).c_str(), Show(want->text).c_str());
        return false;
    }
    std::printf("ok: README.md:%d: the block prints %s\n", block.line, Show(got).c_str());
    return true;
}

} // namespace

int main()
{
    int rules = 0;
    int failed = 0;
    for (const Row* row = kRows; row->text != 0; ++row, ++rules) {
        if (!Check(*row))
            ++failed;
    }
    int blocks = 0;
    for (const Block* block = kBlocks; block->line != 0; ++block, ++blocks) {
        if (!Run(*block))
            ++failed;
    }
    std::printf("%d rules and %d blocks of README.md run against %s %d as %s "
                "(__cplusplus %ld): %d failed\n",
                rules, blocks, kLibraryName, kVersion, Standard(RULES_CPLUSPLUS),
                static_cast<long>(RULES_CPLUSPLUS), failed);
    return failed == 0 ? 0 : 1;
}
