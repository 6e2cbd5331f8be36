// Checks README.md's rules of append(str, pos, n): each call, compiled as the
// README writes it, each ```cpp block with what it prints, and (in the
// report) each warning claim. tests/readme.cmake writes them into
// readme_rules.inc. C++98, like the program, so that every standard and
// library can build it; a rule that names a later standard holds from it on.
//   readme_rules            one record a line: what this library does
//   readme_rules --report   reads the records of every run on stdin and
//   readme_rules --all      prints the failures and a summary, or every line
// The report is built in only with RULES_REPORT defined: without it, the
// program builds in half the time for each further library.
// GCC 12 at -O3 warns (-Wrestrict) about an overlapping copy inside
// libstdc++'s append, on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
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
#if defined(RULES_REPORT)
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>
#endif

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

// What the README says a call does on a library (kNone: on every library),
// on the versions named ("" for all of them).
struct Expect {
    Library library;
    const char* versions; // "13, 14, 15"
    Outcome outcome;
    std::string (*result)(); // the target after a call that returns
};

struct Row {
    int line;         // in README.md; 0 ends the list
    const char* text; // the call as the README writes it
    long standard;    // the __cplusplus it holds from
    void (*call)(std::string& target, const std::string& source);
    int expects;
    Expect expect[4];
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

// A claim that a call warns, or does not, with some flags on some compilers.
struct Claim {
    const char* id; // of its build's record; 0 ends the list
    int line;
    const char* text;
    bool warns;
    const char* flags;
    const char* gcc;   // the versions named: "11, 12", or ""
    const char* clang; // "13, 14, 15, 16, 19"
    const char* words; // "GCC 11, 12; Clang 13-16, 19"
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

const char* const kLibraryNames[] = {"", "libstdc++", "libc++"};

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

// One character as C++ writes it inside quotes.
std::string Escape(char c, char quote)
{
    const unsigned byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\')
        return std::string("\\") + c;
    if (c == '\n')
        return "\\n";
    if (byte < 0x20 || byte == 0x7f) {
        const char digits[] = "0123456789abcdef";
        return std::string("\\x") + digits[byte / 16] + digits[byte % 16];
    }
    return std::string(1, c);
}

// A string as C++ would write it, so that a control character shows; a run
// of 8 or more of one character as N x 'c', and at most 100 characters.
std::string Show(const std::string& text)
{
    std::string shown;
    std::string quoted;
    for (std::string::size_type i = 0; i < text.size();) {
        std::string::size_type end = i;
        while (end < text.size() && text[end] == text[i])
            ++end;
        if (end - i >= 8) {
            if (!quoted.empty())
                shown += (shown.empty() ? "\"" : " + \"") + quoted + "\"";
            quoted.clear();
            std::ostringstream run;
            run << (shown.empty() ? "" : " + ") << end - i << " x '"
                << Escape(text[i], '\'') << "'";
            shown += run.str();
        } else {
            for (std::string::size_type j = i; j < end; ++j)
                quoted += Escape(text[j], '"');
        }
        i = end;
    }
    if (!quoted.empty() || shown.empty())
        shown += (shown.empty() ? "\"" : " + \"") + quoted + "\"";
    if (shown.size() > 100)
        shown = shown.substr(0, 90) + "... (cut)";
    return shown;
}

// What a call did, in the README's words: gives "..." or throws std::x.
std::string Says(Outcome outcome, const std::string& target)
{
    if (outcome == kReturns)
        return "gives " + Show(target);
    return std::string("throws ") + Thrown(outcome);
}

bool Names(const char* versions, int version)
{
    std::ostringstream item;
    item << ", " << version << ",";
    return (", " + std::string(versions) + ",").find(item.str()) != std::string::npos;
}

// The expectation this library is held to: one that names it and this
// version, or it with no versions; else a plain one, if the rule names no
// result for this library. 0: the README does not say.
const Expect* Find(const Row& row)
{
    const Expect* plain = 0;
    bool named = false;
    for (int i = 0; i < row.expects; ++i) {
        const Expect& e = row.expect[i];
        if (e.library == kNone)
            plain = &e;
        else if (e.library == kLibrary) {
            named = true;
            if (*e.versions == '\0' || Names(e.versions, kVersion))
                return &e;
        }
    }
    return named ? 0 : plain;
}

void Record(const char* kind, int line, const char* verdict, const std::string& did)
{
    std::printf("%s\t%d\t%s\t%s\n", kind, line, verdict, did.c_str());
    std::fflush(stdout); // what is written survives a crash of a later call
}

void Check(const Row& row)
{
    if (*row.error != '\0')
        return;
    if (row.standard > RULES_CPLUSPLUS) {
        Record("rule", row.line, "skip",
               std::string("holds from ") + Standard(row.standard) + " on");
        return;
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
    std::string did = Says(got, target);
    if (got != kReturns && target != kTarget)
        did += " and leaves " + Show(target);
    const Expect* want = Find(row);
    if (want == 0) {
        Record("rule", row.line, "info", did);
        return;
    }
    // Since C++11 a call that throws leaves the string as it was.
    const std::string after = got == kReturns ? want->result() : std::string(kTarget);
    const bool checked = got == kReturns || RULES_CPLUSPLUS >= 201103L;
    const bool holds = got == want->outcome && (!checked || target == after);
    Record("rule", row.line, holds ? "ok" : "fail", did);
}

// Runs a block with std::cout sent to a string. A library version that the
// README names prints what it says for it; another version of a library it
// names may print either, and is only reported.
void Run(const Block& block)
{
    if (block.standard > RULES_CPLUSPLUS) {
        Record("block", block.line, "skip",
               std::string("holds from ") + Standard(block.standard) + " on");
        return;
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
        if (o->library == kLibrary && Names(o->versions, kVersion))
            want = o;
        unnamed = unnamed || o->library == kLibrary;
    }
    const std::string did = (threw ? "throws after printing " : "prints ") + Show(got);
    const char* verdict = !threw && got == want->text ? "ok" : "fail";
    Record("block", block.line, unnamed && want == &block.outputs[0] ? "info" : verdict,
           did);
}

#if defined(RULES_REPORT)
// The report: every run's records, merged into one message an item.

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Where an item ran: a library and its version as a standard ("libc++",
// 14, "C++23"), or a compiler and its version ("Clang", 14, "").
struct Where {
    std::string name;
    int version;
    std::string standard;
};

struct Entry {
    Where where;
    std::string verdict; // ok, fail, info, skip
    std::string did;
};

// Named, so that no template argument list ends in two '>' at once (C++98).
typedef std::vector<Where> Wheres;
typedef std::vector<Entry> Entries;
typedef std::vector<std::string> Strings;
typedef std::pair<int, std::string> Version; // and the standard it alone ran as, or ""
typedef std::pair<std::string, Entries> Group;
typedef std::vector<Group> Groups;

struct Report {
    std::vector<std::string> names;     // in the order first seen
    std::map<std::string, Wheres> runs; // by name: every run of it
    std::map<std::string, Entries> items;
    std::vector<std::string> errors;
};

std::string Key(const char* kind, int line)
{
    std::ostringstream key;
    key << kind << ' ' << line;
    return key.str();
}

// "13, 14, 15, 16, 19" as "13-16, 19"; a version run under only some of
// the standards it ran under names them: "12 (C++98)".
std::string Versions(std::vector<Version> versions)
{
    std::sort(versions.begin(), versions.end());
    std::ostringstream out;
    for (std::size_t i = 0; i < versions.size();) {
        std::size_t end = i + 1;
        while (end < versions.size() && versions[i].second.empty() &&
               versions[end].second.empty() &&
               versions[end].first == versions[end - 1].first + 1)
            ++end;
        out << (i == 0 ? "" : ", ") << versions[i].first;
        if (end - i >= 3) {
            out << '-' << versions[end - 1].first;
        } else {
            end = i + 1;
        }
        if (!versions[i].second.empty())
            out << " (" << versions[i].second << ')';
        i = end;
    }
    return out.str();
}

// The libraries (or compilers) of `entries`, one name a line: "libstdc++
// 11, 12", then "libc++ 13-16, 19"; a version names the standards it has
// here only if the item ran as others too (in `item`).
std::vector<std::string> Places(const Report& report, const std::vector<Entry>& entries,
                                const std::vector<Entry>& item)
{
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < report.names.size(); ++n) {
        const std::string& name = report.names[n];
        std::map<int, Strings> standards;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].where.name == name)
                standards[entries[i].where.version].push_back(entries[i].where.standard);
        }
        std::vector<Version> versions;
        for (std::map<int, Strings>::const_iterator v = standards.begin();
             v != standards.end(); ++v) {
            std::size_t all = 0;
            for (std::size_t r = 0; r < item.size(); ++r)
                all += item[r].where.name == name && item[r].where.version == v->first &&
                               item[r].verdict != "skip"
                           ? 1
                           : 0;
            for (std::size_t s = 0; s < v->second.size(); ++s) {
                versions.push_back(std::make_pair(
                    v->first, v->second.size() == all ? std::string() : v->second[s]));
                if (v->second.size() == all)
                    break;
            }
        }
        if (!versions.empty())
            lines.push_back(name + " " + Versions(versions));
    }
    return lines;
}

// Entries with the same result, in the order first seen.
Groups GroupBy(const std::vector<Entry>& entries, bool by_verdict)
{
    Groups groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].verdict == "skip")
            continue;
        std::string key = entries[i].did;
        if (by_verdict && entries[i].verdict == "info")
            key += " (not named, so not checked)";
        std::size_t g = 0;
        while (g < groups.size() && groups[g].first != key)
            ++g;
        if (g == groups.size())
            groups.push_back(std::make_pair(key, std::vector<Entry>()));
        groups[g].second.push_back(entries[i]);
    }
    return groups;
}

std::string OnOneLine(const std::vector<std::string>& places)
{
    std::string line;
    for (std::size_t i = 0; i < places.size(); ++i)
        line += (i == 0 ? "" : " and ") + places[i];
    return line;
}

// What the README says a rule does, in the words of a rule.
std::string Said(const Row& row)
{
    std::string said;
    for (int i = 0; i < row.expects; ++i) {
        const Expect& e = row.expect[i];
        said += i == 0 ? "" : "; ";
        said += e.outcome == kReturns
                    ? (i == 0 && e.library == kNone ? "" : "gives ") + Show(e.result())
                    : std::string("it throws ") + Thrown(e.outcome);
        if (e.library != kNone)
            said += std::string(" on ") + kLibraryNames[e.library] +
                    (*e.versions == '\0' ? "" : " ") + e.versions;
    }
    return said;
}

// A failure over short lines, which read as one sentence: where, what,
// each result with where it holds, and what the README says.
void Fail(const Report& report, const std::string& where, const std::string& what,
          const std::vector<Entry>& entries, const std::string& said)
{
    std::printf("%s:\n  %s\n", where.c_str(), what.c_str());
    const Groups groups = GroupBy(entries, false);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<std::string> places = Places(report, groups[g].second, entries);
        std::printf("  %s\n", groups[g].first.c_str());
        for (std::size_t p = 0; p < places.size(); ++p)
            std::printf("    %s %s%s\n", p == 0 ? "on" : "and", places[p].c_str(),
                        p + 1 == places.size() ? ";" : "");
    }
    std::printf("  the README says %s\n", said.c_str());
}

void Line(const Report& report, const char* verdict, const std::string& where,
          const std::string& what, const std::vector<Entry>& entries)
{
    std::string line = std::string(verdict) + ": " + where + ": " + what;
    const Groups groups = GroupBy(entries, true);
    for (std::size_t g = 0; g < groups.size(); ++g)
        line += (g == 0 ? " " : "; ") + groups[g].first + " on " +
                OnOneLine(Places(report, groups[g].second, entries));
    std::printf("%s\n", line.c_str());
}

// One item: its failure, or with --all its line. Returns whether it holds.
bool Item(const Report& report, bool all, const std::string& key,
          const std::string& where, const std::string& what, const std::string& said)
{
    static const std::vector<Entry> none;
    const std::map<std::string, Entries>::const_iterator found = report.items.find(key);
    const std::vector<Entry>& entries =
        found == report.items.end() ? none : found->second;
    bool failed = false;
    bool checked = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        failed = failed || entries[i].verdict == "fail";
        checked = checked || entries[i].verdict == "ok";
    }
    if (failed && !all)
        Fail(report, where, what, entries, said);
    else if (all)
        Line(report, failed ? "FAIL" : checked ? "ok" : "info", where, what, entries);
    return !failed;
}

// What a compiler says of a claim, against what the claim says of it.
std::string Verdict(const Claim& claim, const std::string& compiler, int major,
                    const std::string& says)
{
    const char* named = compiler == "GCC" ? claim.gcc : claim.clang;
    if (*named == '\0' || !Names(named, major))
        return "info";
    return says == (claim.warns ? "warns" : "no warning") ? "ok" : "fail";
}

int Summarize(const Report& report, bool all)
{
    int rules = 0;
    int blocks = 0;
    int claims = 0;
    int wrong[3] = {0, 0, 0};
    for (const Row* row = kRows; row->text != 0; ++row, ++rules) {
        std::ostringstream where;
        where << "README.md:" << row->line;
        if (*row->error != '\0') {
            std::printf("%s: cannot read this rule:\n  %s\n", where.str().c_str(),
                        row->error);
            ++wrong[0];
        } else if (!Item(report, all, Key("rule", row->line), where.str(), row->text,
                         Said(*row))) {
            ++wrong[0];
        }
    }
    for (const Block* block = kBlocks; block->line != 0; ++block, ++blocks) {
        std::ostringstream where;
        where << "README.md:" << block->line;
        if (!Item(report, all, Key("block", block->line), where.str(), "the block",
                  "it prints " + Show(block->outputs[0].text) + " (or as it names)"))
            ++wrong[1];
    }
    for (const Claim* claim = kClaims; claim->id != 0; ++claim, ++claims) {
        std::ostringstream where;
        where << "README.md:" << claim->line;
        const std::string what = std::string(claim->text) + " with " + claim->flags;
        const std::string said =
            std::string(claim->warns ? "it warns" : "no warning") + " on " + claim->words;
        if (!Item(report, all, Key("claim", claims), where.str(), what, said))
            ++wrong[2];
    }
    for (std::size_t i = 0; i < report.errors.size(); ++i)
        std::printf("README check: %s\n", report.errors[i].c_str());
    const int failed =
        wrong[0] + wrong[1] + wrong[2] + static_cast<int>(report.errors.size());
    std::ostringstream head;
    if (failed == 0) {
        head << rules << " rules, " << blocks << " blocks and " << claims
             << " warning claims hold";
    } else {
        const char* const kinds[] = {" rules", " blocks", " warning claims"};
        const int counts[] = {rules, blocks, claims};
        bool first = true;
        for (int k = 0; k < 3; ++k) {
            if (wrong[k] == 0)
                continue;
            head << (first ? "" : " and ") << wrong[k] << " of " << counts[k] << kinds[k];
            first = false;
        }
        head << (first ? "the check failed" : " wrong");
    }
    std::printf("README.md: %s\n", head.str().c_str());
    std::vector<Entry> libraries;
    std::vector<Entry> compilers;
    for (std::map<std::string, Wheres>::const_iterator r = report.runs.begin();
         r != report.runs.end(); ++r) {
        for (std::size_t i = 0; i < r->second.size(); ++i) {
            Entry entry = {r->second[i], "ok", ""};
            (r->second[i].standard.empty() ? compilers : libraries).push_back(entry);
        }
    }
    const char* const heads[] = {"checked on", "warning claims on"};
    for (int k = 0; k < 2; ++k) {
        const std::vector<Entry>& runs = k == 0 ? libraries : compilers;
        const std::vector<std::string> places = Places(report, runs, runs);
        for (std::size_t p = 0; p < places.size(); ++p)
            std::printf("  %s %s\n", p == 0 ? heads[k] : "and", places[p].c_str());
    }
    return failed == 0 ? 0 : 1;
}

int Number(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), 0, 10));
}

void Add(Report& report, const Where& where)
{
    if (report.runs.find(where.name) == report.runs.end())
        report.names.push_back(where.name);
    std::vector<Where>& runs = report.runs[where.name];
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].version == where.version && runs[i].standard == where.standard)
            return;
    }
    runs.push_back(where);
}

int ReportAll(bool all)
{
    Report report;
    Where where = {"", 0, ""};
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "run" && f.size() == 4) {
            Where run = {f[1], Number(f[2]), f[3]};
            where = run;
            Add(report, where);
        } else if ((f[0] == "rule" || f[0] == "block") && f.size() == 4) {
            Entry entry = {where, f[2], f[3]};
            report.items[f[0] + ' ' + f[1]].push_back(entry);
        } else if (f[0] == "claim" && f.size() == 5) {
            Where compiler = {f[2], Number(f[3]), ""};
            Add(report, compiler);
            for (int n = 0; kClaims[n].id != 0; ++n) { // two claims may share a build
                if (f[1] == kClaims[n].id) {
                    Entry entry = {compiler,
                                   Verdict(kClaims[n], f[2], compiler.version, f[4]),
                                   f[4]};
                    report.items[Key("claim", n)].push_back(entry);
                }
            }
        } else if (!line.empty()) {
            report.errors.push_back(f[0] == "error" && f.size() > 1 ? f[1] : line);
        }
    }
    return Summarize(report, all);
}
#endif

} // namespace

#if defined(RULES_REPORT)
int main(int argc, char** argv)
{
    if (argc > 1)
        return ReportAll(std::string(argv[1]) == "--all");
#else
int main()
{
#endif
    std::printf("run\t%s\t%d\t%s\n", kLibraryName, kVersion, Standard(RULES_CPLUSPLUS));
    for (const Row* row = kRows; row->text != 0; ++row)
        Check(*row);
    for (const Block* block = kBlocks; block->line != 0; ++block)
        Run(*block);
    return 0;
}
