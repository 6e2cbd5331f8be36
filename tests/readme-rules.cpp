// One library's run of README.md's rules and blocks, linked with the units
// readme-check writes of them and run as `readme_rules NONCE [ITEM ID]...`:
// each item by the id of its unit, one record a line on stdout, each
// starting with NONCE, so that what a call prints itself is told apart. An
// item that names a later standard holds from it on.
// GCC 12 at -O3 warns (-Wrestrict) about an overlapping copy inside
// libstdc++'s append, on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "readme-rules.h"

#if RULES_CPLUSPLUS >= 201703L
#include <string_view>
#endif

namespace {

#if defined(_LIBCPP_VERSION)
const Library kLibrary = kLibcxx;
const char* const kLibraryName = "libc++";
const int kVersion = RULES_LIBCXX;
#elif defined(_GLIBCXX_RELEASE)
const Library kLibrary = kLibstdcxx;
const char* const kLibraryName = "libstdc++";
const int kVersion = RULES_LIBSTDCXX;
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

// One character as C++ writes it between quotes; a byte outside printable
// ASCII as \xNN, and the second '?' of "??" as \? (C++98 has trigraphs).
std::string Escape(char c, char quote, char before)
{
    const unsigned byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\' || (c == '?' && before == '?'))
        return std::string("\\") + c;
    if (c == '\n')
        return "\\n";
    if (byte < 0x20 || byte >= 0x7f) {
        const char digits[] = "0123456789abcdef";
        return std::string("\\x") + digits[byte / 16] + digits[byte % 16];
    }
    return std::string(1, c);
}

bool HexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters as one C++ literal: one that holds a NUL as std::string("...", N),
// whose NUL ends no string; a hex escape before a hex digit ends a piece of it.
std::string Literal(const std::string& text)
{
    std::string quoted = "\"";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const std::string escaped = Escape(text[i], '"', i == 0 ? '\0' : text[i - 1]);
        quoted += escaped;
        if (escaped.compare(0, 2, "\\x") == 0 && i + 1 < text.size() &&
            HexDigit(text[i + 1]))
            quoted += "\" \"";
    }
    quoted += "\"";
    if (text.find('\0') == std::string::npos)
        return quoted;
    std::ostringstream sized;
    sized << "std::string(" << quoted << ", " << text.size() << ")";
    return sized.str();
}

// A string as a C++ expression for it, which a rule may give back as its
// result: a run of 8 or more of one character as std::string(N, 'c'). One
// longer than 100 characters so is cut, and says so.
std::string Show(const std::string& text)
{
    std::string shown;
    std::string plain; // the characters since the last run
    for (std::string::size_type i = 0; i < text.size();) {
        std::string::size_type end = i;
        while (end < text.size() && text[end] == text[i])
            ++end;
        if (end - i >= 8) {
            if (!plain.empty())
                shown += (shown.empty() ? "" : " + ") + Literal(plain);
            plain.clear();
            std::ostringstream run;
            run << (shown.empty() ? "" : " + ") << "std::string(" << end - i << ", '"
                << Escape(text[i], '\'', '\0') << "')";
            shown += run.str();
        } else {
            plain.append(text, i, end - i);
        }
        i = end;
    }
    if (!plain.empty() || shown.empty())
        shown += (shown.empty() ? "" : " + ") + Literal(plain);
    if (shown.size() > 100) {
        std::ostringstream cut;
        cut << "a string of " << text.size()
            << " characters, cut: " << shown.substr(0, 60) << "...";
        shown = cut.str();
    }
    return shown;
}

// The standard as the README numbers it: 98, 11 ... 23.
int StandardNumber()
{
    return std::atoi(Standard(RULES_CPLUSPLUS) + 3); // "C++17": 17
}

bool Names(const char* versions, int version)
{
    std::ostringstream item;
    item << ", " << version << ",";
    return (", " + std::string(versions) + ",").find(item.str()) != std::string::npos;
}

// The expectation this library is held to: one that names it and this
// version, or it with no versions; else a plain one, if the rule names no
// result for this library; each only under the standards it names, if any.
// 0: the README does not say.
const Expect* Find(const Row& row)
{
    const Expect* plain = 0;
    bool named = false;
    for (int i = 0; i < row.expects; ++i) {
        const Expect& e = row.expect[i];
        if (*e.standards != '\0' && !Names(e.standards, StandardNumber()))
            named = named || e.library == kLibrary;
        else if (e.library == kNone)
            plain = &e;
        else if (e.library == kLibrary) {
            named = true;
            if (*e.versions == '\0' || Names(e.versions, kVersion))
                return &e;
        }
    }
    return named ? 0 : plain;
}

const char* gNonce = "";

void Record(const char* kind, int item, const std::string& rest)
{
    std::printf("%s\t%s\t%d%s\n", gNonce, kind, item, rest.c_str());
    std::fflush(stdout); // each record out before the next call can end the program
}

std::string Done(const char* verdict, const std::string& did)
{
    return std::string("\t") + verdict + "\t" + did;
}

std::string Check(const Row& row)
{
    if (row.standard > RULES_CPLUSPLUS)
        return Done("skip", std::string("holds from ") + Standard(row.standard) + " on");
    const Expect* want = Find(row);
    if (want != 0 && want->outcome == kRefused) // left out of this program
        return Done("skip", "does not compile here, as its own build checks");
    std::string target;
    std::string source;
    RulesFresh(target, source);
    const std::string initial = target;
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
    std::string did =
        got == kReturns ? "gives " + Show(target) : std::string("throws ") + Thrown(got);
    if (got != kReturns && target != initial)
        did += " and leaves " + Show(target);
    if (want == 0)
        return Done("info", did);
    // Since C++11 a call that throws leaves the string as it was.
    const std::string after = got == kReturns ? want->result() : initial;
    const bool checked = got == kReturns || RULES_CPLUSPLUS >= 201103L;
    const bool holds = got == want->outcome && (!checked || target == after);
    return Done(holds ? "ok" : "fail", did);
}

// Runs a block with std::cout sent to a string. A library version that the
// README names prints what it says for it; another version of a library it
// names may print either, and is only reported.
std::string Run(const Block& block)
{
    if (block.standard > RULES_CPLUSPLUS)
        return Done("skip",
                    std::string("holds from ") + Standard(block.standard) + " on");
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
        if (o->library == kLibrary && Names(o->versions, kVersion))
            want = o;
        unnamed = unnamed || o->library == kLibrary;
    }
    const std::string did = (threw ? "throws after printing " : "prints ") + Show(got);
    const char* verdict = !threw && got == want->text ? "ok" : "fail";
    return Done(unnamed && want == &block.outputs[0] ? "info" : verdict, did);
}

Unit* gUnits = 0;

} // namespace

bool Register(Unit& unit)
{
    unit.next = gUnits;
    gUnits = &unit;
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    gNonce = argv[1];
    std::printf("%s\trun\t%s\t%d\t%s\n", gNonce, kLibraryName, kVersion,
                Standard(RULES_CPLUSPLUS));
    for (int i = 2; i + 1 < argc; i += 2) {
        const int item = static_cast<int>(std::strtol(argv[i], 0, 10));
        const Unit* unit = gUnits;
        while (unit != 0 && std::strcmp(unit->id, argv[i + 1]) != 0)
            unit = unit->next;
        Record("start", item, "");
        Record("done", item,
               unit == 0
                   ? Done("fail", "is not in this program (Readme.Build builds it again)")
               : unit->row != 0 ? Check(*unit->row)
                                : Run(*unit->block));
    }
    std::printf("%s\tend\n", gNonce);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\tend\n", gNonce);
    return 0;
}
