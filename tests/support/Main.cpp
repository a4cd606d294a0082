#include <gtest/gtest.h>

#if __has_include("host/Forms.h")
#include "host/Forms.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

#if __has_include("host/Forms.h")
    const korvu::TApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
