// A worked example of appending part of one std::string to another:
//   basic_string& append(const basic_string& str, size_type pos, size_type n);
// It prints "abcde": "ab" followed by the three characters of "abcdef" that
// start at position 2.
#include <cstdlib>
#include <iostream>
#include <string>

int main()
{
    std::string target("ab");
    const std::string source("abcdef");

    // append(str, pos, n) copies str[pos], str[pos + 1], ... str[pos + n - 1]:
    // position 2 and count 3 select 'c', 'd' and 'e' (positions count from 0).
    // A count that runs past the end of str is clamped to str.size() - pos,
    // so append(source, 2, 100) would append "cdef".
    // A position past the end, pos > str.size(), throws std::out_of_range.
    // A result longer than max_size() throws std::length_error.
    target.append(source, 2, 3);

    // std::endl writes '\n' and flushes, so a failed write shows up now.
    std::cout << target << std::endl;

    // A closed stdout or a full disk leaves the stream bad: report it in the
    // exit status, as callers such as `slice_append > out && use out` expect.
    return std::cout.good() ? EXIT_SUCCESS : EXIT_FAILURE;
}
