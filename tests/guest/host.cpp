// The host's own program: with no build type its asserts are on.
#include <cassert>

int main()
{
#ifdef NDEBUG
    return 1;
#else
    assert(true);
    return 0;
#endif
}
