// The floor: the line written by one write(2), no iostream. Given an
// argument, it writes nothing: exit only.
#include <unistd.h>

int main(int argc, char**)
{
    return argc > 1 || ::write(STDOUT_FILENO, "abcde\n", 6) == 6 ? 0 : 1;
}
