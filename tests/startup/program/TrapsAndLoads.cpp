// A program that traps divisions by zero and then loads the library named by its argument. It ends with 0 when the
// division gives an infinity afterwards, and with a signal when it traps.

#include <cfenv>
#include <cstdio>

#include <dlfcn.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    if (!dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    volatile double zero = 0;
    volatile double quotient = 1 / zero;
    return quotient > 0 && fegetexcept() == 0 ? 0 : 1;
}
