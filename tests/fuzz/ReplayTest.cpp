// The seeds and the findings of the fuzzers, at the library's true limits and with a frame rendered.

#include <filesystem>

#include <gmock/gmock.h>

#include "fuzz/Targets.h"
#include "host/Files.h"
#include "host/GLContext.h"

namespace korvu {

void PrintTo(const TFuzzTarget& target, std::ostream* out) { *out << target.Name; }

namespace {

namespace fs = std::filesystem;

struct TFinding {
    TFuzzTarget Target;
    fs::path File;
};

void PrintTo(const TFinding& finding, std::ostream* out) { *out << finding.File.filename(); }

std::vector<TFinding> Findings() {
    std::vector<TFinding> findings;
    for (const TFuzzTarget& target : kFuzzTargets)
        if (const fs::path folder = fs::path(KORVU_FINDINGS) / target.Name; fs::exists(folder))
            for (const fs::path& file : fs::directory_iterator(folder)) findings.push_back({target, file});
    return findings;
}

std::string TestName(const testing::TestParamInfo<TFinding>& info) {
    std::string name = std::string(info.param.Target.Name) + '_' + info.param.File.stem().string();
    std::ranges::replace(name, '-', '_');
    return name;
}

using FuzzSeeds = testing::TestWithParam<TFuzzTarget>;

TEST_P(FuzzSeeds, AreSound) {
    ASSERT_TRUE(TSharedContextScope()) << "nothing would be rendered";
    for (const std::string& seed : GetParam().Seeds()) EXPECT_THAT(GetParam().Try(seed), testing::IsEmpty()) << seed;
}

INSTANTIATE_TEST_SUITE_P(, FuzzSeeds, testing::ValuesIn(kFuzzTargets), testing::PrintToStringParamName());

using FuzzFinding = testing::TestWithParam<TFinding>;

TEST_P(FuzzFinding, StaysMended) { EXPECT_NO_THROW(GetParam().Target.Try(ReadFile(GetParam().File))); }

INSTANTIATE_TEST_SUITE_P(, FuzzFinding, testing::ValuesIn(Findings()), TestName);

}  // namespace
}  // namespace korvu
