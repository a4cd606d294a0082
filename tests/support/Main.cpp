#include <cstdlib>

#include <gtest/gtest.h>

#include "host/Forms.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests) || std::getenv("KORVU_TEST_NO_APPLICATION")) return RUN_ALL_TESTS();

    korvu::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
