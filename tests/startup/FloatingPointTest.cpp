// The library masks the floating-point exceptions when it starts, whether its object code is linked into the program,
// as a tutorial's is, or the shared library is loaded into a program that has unmasked them.

#include <QProcess>
#include <cfenv>
#include <cmath>

#include <gtest/gtest.h>

namespace korvu {
namespace {

// Before the library's own start-up, in the same link: a program that wants its divisions by zero to trap.
[[gnu::constructor(101)]] void UnmaskBeforeTheLibraryStarts() {
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
}

double Quotient(double dividend, double divisor) {
    volatile double result = dividend / divisor;
    return result;
}

TEST(FloatingPoint, LinkedInTheLibraryMasksWhatTheProgramUnmaskedBefore) {
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(Quotient(1, 0), HUGE_VAL);
    EXPECT_TRUE(std::isnan(Quotient(0, 0)));
}

TEST(FloatingPoint, LoadedTheLibraryMasksWhatTheProgramUnmaskedBefore) {
    EXPECT_EQ(QProcess::execute(KORVU_LOADING_PROGRAM, {KORVU_LIBRARY}), 0);
}

}  // namespace
}  // namespace korvu
