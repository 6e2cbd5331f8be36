// Checks each row of README.md's table of the rules of append(str, pos, n)
// against the standard library this build links, and prints one line a row.
// The configure step writes the rows into readme_rules.inc. C++98, like the
// program, so that every standard the program compiles under can build it.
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

namespace {

enum Call {
    kSlice,      // target.append(source, pos, n)
    kPastMaxSize // an append whose result is one longer than max_size()
};
enum Outcome { kReturns, kThrowsOutOfRange, kThrowsLengthError, kThrowsOther };

struct Row {
    Call call;
    const char* text; // the call as the README writes it
    std::size_t pos;
    std::size_t n;
    Outcome outcome;
    const char* result; // the target string afterwards, for kReturns
};

#include "readme_rules.inc"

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

template <class String>
Outcome Append(String& target, const String& source, std::size_t pos, std::size_t n)
{
    try {
        target.append(source, pos, n);
        return kReturns;
    } catch (const std::out_of_range&) {
        return kThrowsOutOfRange;
    } catch (const std::length_error&) {
        return kThrowsLengthError;
    } catch (...) {
        return kThrowsOther;
    }
}

// Holds at most 100 characters, so that a string of them has a small
// max_size() and an append past it can be tried without a huge allocation.
// An allocation past the limit throws std::bad_alloc: the length_error must
// come from the length check, not from the allocator.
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
    if (row.call == kSlice) {
        std::string target(kTarget);
        const std::string source(kSource);
        const Outcome got = Append(target, source, row.pos, row.n);
        if (got != row.outcome) {
            std::printf("FAIL: %s: the README says it %s; it %s\n", row.text,
                        Describe(row.outcome), Describe(got));
            return false;
        }
        if (got != kReturns) {
            std::printf("ok: %s %s\n", row.text, Describe(got));
            return true;
        }
        if (target != row.result) {
            std::printf("FAIL: %s: the README says \"%s\"; the result is \"%s\"\n",
                        row.text, row.result, target.c_str());
            return false;
        }
        std::printf("ok: %s %s \"%s\"\n", row.text, Describe(got), target.c_str());
        return true;
    }

    // The longest source that fits, one character too many for the result.
    SmallString target(kTarget);
    SmallString source;
    try {
        source.assign(target.max_size() - target.size() + 1, 'x');
    } catch (...) {
        std::printf("skip: %s: this library cannot make a string of max_size() - 1 "
                    "characters with a 100-character allocator\n",
                    row.text);
        return true;
    }
    const Outcome got = Append(target, source, 0, source.size());
    if (got != row.outcome) {
        std::printf("FAIL: %s: the README says it %s; it %s (max_size() is %lu)\n",
                    row.text, Describe(row.outcome), Describe(got),
                    static_cast<unsigned long>(target.max_size()));
        return false;
    }
    std::printf("ok: %s %s (max_size() is %lu)\n", row.text, Describe(got),
                static_cast<unsigned long>(target.max_size()));
    return true;
}

} // namespace

int main()
{
    int failed = 0;
    for (std::size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
        if (!Check(kRows[i]))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
