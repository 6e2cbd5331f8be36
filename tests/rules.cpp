// Checks each row of README.md's table of the rules of append(str, pos, n)
// against the standard library this build links, and prints one line a row.
// The configure step writes the rows into readme_rules.inc. C++98, like the
// program, so that every standard the program compiles under can build it;
// a rule that came with a later standard is checked where the build has it.
// GCC 12 at -O3 warns (-Wrestrict) about an overlapping copy inside
// libstdc++'s append for the small string below, on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cstddef>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

// The standard this file is built under (MSVC keeps __cplusplus at C++98).
#if defined(_MSVC_LANG)
#define RULES_CPLUSPLUS _MSVC_LANG
#else
#define RULES_CPLUSPLUS __cplusplus
#endif

namespace {

enum Call {
    kSlice,      // target.append(source, pos, n)
    kToTheEnd,   // target.append(source, pos): n's default, npos, from C++14
    kLiteral,    // target.append("...", n): append(const char* s, n)
    kLiteralPos, // target.append("...", pos, n): a std::string made of "..."
    kAtMaxSize,  // target.append(source, 0, npos), the result max_size() long
    kPastMaxSize // the same, the result one longer than max_size()
};
enum Outcome { kReturns, kThrowsOutOfRange, kThrowsLengthError, kThrowsOther };
// kNoLibrary marks a row where no library departs; kOtherLibrary is a
// library that no row names.
enum Library { kNoLibrary, kLibstdcxx, kLibcxx, kOtherLibrary };

struct Row {
    Call call;
    const char* text;    // the call as the README writes it
    const char* literal; // the string literal of a kLiteral or kLiteralPos call
    std::size_t pos;
    std::size_t n;
    Outcome outcome;    // what the standard says
    const char* result; // the target after a kReturns call; 0 on the max_size() rows
    // A library that departs from the standard here, named with its major
    // version, and what it does instead.
    Library library;
    int version;
    Outcome departure;
};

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

// Makes the row's call, as the README writes it, and says how it ended.
template <class String>
Outcome Append(const Row& row, String& target, const String& source)
{
    try {
        if (row.call == kLiteral) {
            // A const char* picks the overload that the literal picks.
            target.append(row.literal, row.n);
        } else if (row.call == kLiteralPos) {
            target.append(row.literal, row.pos, row.n);
        } else if (row.call == kToTheEnd) {
#if RULES_CPLUSPLUS >= 201402L
            target.append(source, row.pos);
#endif
        } else {
            target.append(source, row.pos, row.n);
        }
        return kReturns;
    } catch (const std::out_of_range&) {
        return kThrowsOutOfRange;
    } catch (const std::length_error&) {
        return kThrowsLengthError;
    } catch (...) {
        return kThrowsOther;
    }
}

// Compares what a call did with what the row says: how it ended, and the
// target afterwards, which is `expected` if it returns and, if it throws,
// the target as it was.
template <class String>
bool Judge(const Row& row, Outcome got, const String& target, const String& expected)
{
    const bool departs = row.library == kLibrary && row.version == kVersion;
    const Outcome want = departs ? row.departure : row.outcome;
    const char* on = departs ? " on this library, departing from the standard" : "";
    if (got != want) {
        std::printf("FAIL: %s: the README says it %s%s; it %s\n", row.text,
                    Describe(want), on, Describe(got));
        return false;
    }
    const String before(kTarget);
    const String& after = got == kReturns ? expected : before;
    if (target != after && (got == kReturns || kNoEffectOnThrow)) {
        std::printf("FAIL: %s %s and leaves \"%s\"; the README says \"%s\"\n", row.text,
                    Describe(got), target.c_str(), after.c_str());
        return false;
    }
    std::printf("ok: %s %s%s, leaving \"%s\"\n", row.text, Describe(got), on,
                target.c_str());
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

// Checks one row; false if the library does something else.
bool Check(const Row& row)
{
    if (row.call == kToTheEnd && RULES_CPLUSPLUS < 201402L) {
        std::printf("skip: %s: n has its default from C++14 on (201402), and this "
                    "build is %ld\n",
                    row.text, static_cast<long>(RULES_CPLUSPLUS));
        return true;
    }
    // C++03 threw at a result of max_size(); the wording that lets it fit,
    // append(str.data() + pos, rlen), is C++14's.
    if (row.call == kAtMaxSize && RULES_CPLUSPLUS < 201402L) {
        std::printf("skip: %s: the rule is C++14's (201402), and this build is %ld\n",
                    row.text, static_cast<long>(RULES_CPLUSPLUS));
        return true;
    }
    if (row.call != kAtMaxSize && row.call != kPastMaxSize) {
        std::string target(kTarget);
        const std::string source(kSource);
        const Outcome got = Append(row, target, source);
        return Judge(row, got, target, std::string(row.result ? row.result : ""));
    }

    // A source of x's that brings the result to max_size(), or one past it.
    SmallString target(kTarget);
    SmallString source;
    SmallString expected;
    const std::size_t max = target.max_size();
    const std::size_t length = max - target.size() + (row.call == kPastMaxSize ? 1 : 0);
    try {
        source.assign(length, 'x');
        expected.assign(max, 'x').replace(0, target.size(), target);
    } catch (...) {
        std::printf("FAIL: %s: this library cannot make a source of %lu characters "
                    "with the small allocator, so the row goes unchecked\n",
                    row.text, static_cast<unsigned long>(length));
        return false;
    }
    const Outcome got = Append(row, target, source);
    return Judge(row, got, target, expected);
}

} // namespace

int main()
{
    std::printf("info: %s %d; max_size() of the small string: %lu\n", Name(kLibrary),
                kVersion, static_cast<unsigned long>(SmallString().max_size()));
    int failed = 0;
    for (std::size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
        bool passed = false;
        try {
            passed = Check(kRows[i]);
        } catch (...) { // out of memory, outside the call itself
            std::printf("FAIL: %s: the check threw\n", kRows[i].text);
        }
        if (!passed)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
