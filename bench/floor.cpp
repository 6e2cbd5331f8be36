// The benchmark's floor: the least a C++ program that writes the line pays,
// with no iostream and a single write(2). Built with EXIT_ONLY it writes
// nothing: the least any program with this link pays.
#include <unistd.h>

int main()
{
#ifdef EXIT_ONLY
    return 0;
#else
    return ::write(STDOUT_FILENO, "abcde\n", 6) == 6 ? 0 : 1;
#endif
}
