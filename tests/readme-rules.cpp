// Checks README.md's rules of append(str, pos, n) against the standard
// library this build links, and prints one line a row: each call of its
// tables, compiled as the README writes it, each ```cpp block with what it
// prints, and the two max_size() rows. The configure step writes them into
// readme_rules.inc (tests/readme.cmake). C++98, like the program, so that
// every standard the program compiles under can build it; a row that names
// a later standard is compiled and checked where the build has it.
// GCC 12 at -O3 warns (-Wrestrict) about an overlapping copy inside
// libstdc++'s append for the small string below, on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <iterator>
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

enum MaxSize {
    kNotMaxSize, // a call of the README
    kAtMaxSize,  // target.append(source, 0, npos), the result max_size() long
    kPastMaxSize // the same, the result one longer than max_size()
};
enum Outcome { kReturns, kThrowsOutOfRange, kThrowsLengthError, kThrowsOther };
// kNoLibrary marks a row where no library departs; kOtherLibrary is a
// library that no row names.
enum Library { kNoLibrary, kLibstdcxx, kLibcxx, kOtherLibrary };

typedef void (*Call)(std::string& target, const std::string& source);
typedef std::string (*Result)();

struct Row {
    int line;         // in README.md
    const char* text; // the call as the README writes it
    long standard;    // the __cplusplus the row holds from, or 0
    Call call;        // 0 on the max_size() rows and under an older standard
    Result result;    // the target after a kReturns call
    MaxSize max_size;
    Outcome outcome; // what the standard says
    // A library that departs from the standard here, the major versions it
    // departs on (ending in 0), and what it does instead.
    Library library;
    const int* versions;
    Outcome departure;
};

struct Block {
    int line; // of its first line of code; 0 ends the list
    void (*run)();
    const char* printed; // what the README says it prints
};

const int kNoVersions[] = {0};

#include "readme_rules.inc"

// The standard library of this build, for the rows that name one.
#if defined(_LIBCPP_VERSION)
const Library kLibrary = kLibcxx;
// 14000 for libc++ 14; 160000 for libc++ 16, from which on it has six digits.
const int kVersion =
    _LIBCPP_VERSION < 100000 ? _LIBCPP_VERSION / 1000 : _LIBCPP_VERSION / 10000;
#elif defined(_GLIBCXX_RELEASE)
const Library kLibrary = kLibstdcxx;
const int kVersion = _GLIBCXX_RELEASE;
#else
const Library kLibrary = kOtherLibrary;
const int kVersion = 0;
#endif

// Since C++11 a member of basic_string that throws has no other effect.
const bool kNoEffectOnThrow = RULES_CPLUSPLUS >= 201103L;

const char* Describe(Outcome outcome)
{
    switch (outcome) {
    case kReturns:
        return "returns";
    case kThrowsOutOfRange:
        return "throws std::out_of_range";
    case kThrowsLengthError:
        return "throws std::length_error";
    case kThrowsOther:
        break;
    }
    return "throws something else";
}

const char* Name(Library library)
{
    switch (library) {
    case kLibstdcxx:
        return "libstdc++";
    case kLibcxx:
        return "libc++";
    case kNoLibrary:
    case kOtherLibrary:
        break;
    }
    return "another library";
}

bool Departs(const Row& row)
{
    if (row.library != kLibrary)
        return false;
    for (const int* version = row.versions; *version != 0; ++version) {
        if (*version == kVersion)
            return true;
    }
    return false;
}

// A string as C++ would write it, so that a control character shows.
template <class String> std::string Show(const String& text)
{
    std::string shown("\"");
    for (typename String::const_iterator c = text.begin(); c != text.end(); ++c) {
        if (*c == '"' || *c == '\\') {
            shown += '\\';
            shown += *c;
        } else if (*c == '\n') {
            shown += "\\n";
        } else if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) {
            const char digits[] = "0123456789abcdef";
            const unsigned byte = static_cast<unsigned char>(*c);
            shown += "\\x";
            shown += digits[byte / 16];
            shown += digits[byte % 16];
        } else {
            shown += *c;
        }
    }
    return shown + '"';
}

// Compares what a call did with what the row says: how it ended, and the
// target afterwards, which is `expected` if it returns and, if it throws,
// the target as it was.
template <class String>
bool Judge(const Row& row, Outcome got, const String& target, const String& expected)
{
    const bool departs = Departs(row);
    const Outcome want = departs ? row.departure : row.outcome;
    const char* on = departs ? " on this library, departing from the standard" : "";
    if (got != want) {
        std::printf("FAIL: README.md:%d: %s: the README says it %s%s; it %s\n", row.line,
                    row.text, Describe(want), on, Describe(got));
        return false;
    }
    const String before(kTarget);
    const String& after = got == kReturns ? expected : before;
    if (target != after && (got == kReturns || kNoEffectOnThrow)) {
        std::printf("FAIL: README.md:%d: %s %s and leaves %s; the README says %s\n",
                    row.line, row.text, Describe(got), Show(target).c_str(),
                    Show(after).c_str());
        return false;
    }
    std::printf("ok: README.md:%d: %s %s%s, leaving %s\n", row.line, row.text,
                Describe(got), on, Show(target).c_str());
    return true;
}

// Holds at most 100 characters, so that a string of them has a small
// max_size() and an append up to it or past it can be tried without a huge
// allocation. An allocation past the limit throws std::bad_alloc: the
// length_error must come from the length check, not from the allocator.
template <class T> struct SmallAllocator {
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef std::size_t size_type;
    typedef std::ptrdiff_t difference_type;
    template <class U> struct rebind {
        typedef SmallAllocator<U> other;
    };

    SmallAllocator() {}
    template <class U> SmallAllocator(const SmallAllocator<U>&) {}

    size_type max_size() const { return 100 / sizeof(T); }
    pointer allocate(size_type n, const void* = 0)
    {
        if (n > max_size())
            throw std::bad_alloc();
        return static_cast<pointer>(::operator new(n * sizeof(T)));
    }
    void deallocate(pointer p, size_type) { ::operator delete(p); }
    pointer address(reference r) const { return &r; }
    const_pointer address(const_reference r) const { return &r; }
    void construct(pointer p, const T& value) { new (static_cast<void*>(p)) T(value); }
    void destroy(pointer p) { p->~T(); }
};

template <class T, class U>
bool operator==(const SmallAllocator<T>&, const SmallAllocator<U>&)
{
    return true;
}

template <class T, class U>
bool operator!=(const SmallAllocator<T>&, const SmallAllocator<U>&)
{
    return false;
}

typedef SmallAllocator<char> SmallCharAllocator;
typedef std::basic_string<char, std::char_traits<char>, SmallCharAllocator> SmallString;

// What the exception being handled says, inside a catch block.
Outcome Caught()
{
    try {
        throw;
    } catch (const std::out_of_range&) {
        return kThrowsOutOfRange;
    } catch (const std::length_error&) {
        return kThrowsLengthError;
    } catch (...) {
        return kThrowsOther;
    }
}

// Makes the row's call and says how it ended.
Outcome Append(const Row& row, std::string& target, const std::string& source)
{
    try {
        row.call(target, source);
        return kReturns;
    } catch (...) {
        return Caught();
    }
}

// A max_size() row's call.
Outcome Append(const Row&, SmallString& target, const SmallString& source)
{
    try {
        target.append(source, 0, SmallString::npos);
        return kReturns;
    } catch (...) {
        return Caught();
    }
}

// Checks one row; false if the library does something else.
bool Check(const Row& row)
{
    if (row.standard > RULES_CPLUSPLUS) {
        std::printf(
            "skip: README.md:%d: %s: the row holds from %ld, and this build is %ld\n",
            row.line, row.text, row.standard, static_cast<long>(RULES_CPLUSPLUS));
        return true;
    }
    if (row.max_size == kNotMaxSize) {
        std::string target(kTarget);
        const std::string source(kSource);
        const Outcome got = Append(row, target, source);
        return Judge(row, got, target, row.result ? row.result() : std::string());
    }

    // A source of x's that brings the result to max_size(), or one past it.
    SmallString target(kTarget);
    SmallString source;
    SmallString expected;
    const std::size_t max = target.max_size();
    const std::size_t length =
        max - target.size() + (row.max_size == kPastMaxSize ? 1 : 0);
    try {
        source.assign(length, 'x');
        expected.assign(max, 'x').replace(0, target.size(), target);
    } catch (...) {
        std::printf("FAIL: README.md:%d: %s: this library cannot make a source of %lu "
                    "characters with the small allocator, so the row goes unchecked\n",
                    row.line, row.text, static_cast<unsigned long>(length));
        return false;
    }
    const Outcome got = Append(row, target, source);
    return Judge(row, got, target, expected);
}

// Runs a block of the README with std::cout sent to a string, and compares
// what it printed with what the README says.
bool Run(const Block& block)
{
    std::ostringstream printed;
    std::streambuf* const cout = std::cout.rdbuf(printed.rdbuf());
    bool threw = false;
    try {
        block.run();
    } catch (...) {
        threw = true;
    }
    std::cout.rdbuf(cout);
    if (threw || printed.str() != block.printed) {
        std::printf("FAIL: README.md:%d: the block %s %s; the README says it prints %s\n",
                    block.line, threw ? "threw after printing" : "prints",
                    Show(printed.str()).c_str(),
                    Show(std::string(block.printed)).c_str());
        return false;
    }
    std::printf("ok: README.md:%d: the block prints %s\n", block.line,
                Show(printed.str()).c_str());
    return true;
}

} // namespace

int main()
{
    std::printf("info: %s %d, C++ %ld; max_size() of the small string: %lu\n",
                Name(kLibrary), kVersion, static_cast<long>(RULES_CPLUSPLUS),
                static_cast<unsigned long>(SmallString().max_size()));
    int failed = 0;
    for (std::size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
        bool passed = false;
        try {
            passed = Check(kRows[i]);
        } catch (...) { // out of memory, outside the call itself
            std::printf("FAIL: README.md:%d: %s: the check threw\n", kRows[i].line,
                        kRows[i].text);
        }
        if (!passed)
            ++failed;
    }
    for (const Block* block = kBlocks; block->line != 0; ++block) {
        if (!Run(*block))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
