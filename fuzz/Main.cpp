// libFuzzer's entry points, compiled once for each KORVU_FUZZ_TARGET. Besides libFuzzer's own options, the program
// takes --seeds=<folder>, and writes its seeds there before it starts.

#include <algorithm>
#include <cstdlib>

#include "fuzz/Targets.h"
#include "host/Files.h"
#include "host/Forms.h"

namespace {

constexpr const korvu::TFuzzTarget& kTarget =
    *std::ranges::find(korvu::kFuzzTargets, KORVU_FUZZ_TARGET, &korvu::TFuzzTarget::Name);

void WriteSeeds(std::string_view folder) {
    for (int number = 0; const std::string& seed : kTarget.Seeds())
        korvu::ReplaceFile(std::string(folder) + "/seed-" + std::to_string(number++), seed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view kSeedsOption = "--seeds=";
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    // Never freed: libFuzzer ends the program with exit(), which would destroy it after parts of Qt.
    new korvu::TApplication(1, *argv);
    for (const std::string_view argument : std::span(*argv, *argc))
        if (argument.starts_with(kSeedsOption)) WriteSeeds(argument.substr(kSeedsOption.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kTarget.Try({reinterpret_cast<const char*>(data), size});
    return 0;
}
