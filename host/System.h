#pragma once

// The clock, the random generator, the user's language, the web browser and what the system says of itself.

#include <cstdint>
#include <functional>
#include <string>

namespace korvu {

/// Counts of PerformanceCounter in a second.
inline constexpr std::int64_t kPerformanceFrequency = 1'000'000'000;
/// A steady clock with an arbitrary start.
std::int64_t PerformanceCounter();
/// While it is set, it answers for PerformanceCounter.
extern std::function<std::int64_t()> ClockStandIn;

/// A pseudo-random number in 0..range-1; 0 when the range is empty. Every run draws the same numbers until the
/// program seeds the generator.
int Random(int range);
void SetRandSeed(std::uint32_t seed);
/// Seeds the generator from the clock.
void Randomize();

/// Primary language identifiers.
inline constexpr int LANG_NEUTRAL = 0, LANG_GERMAN = 7, LANG_ENGLISH = 9;
/// The primary language identifier of the user's locale; LANG_NEUTRAL when none is known for it.
int UserLanguage();

/// Shows an http or https address in the user's browser; false when that cannot be done.
bool OpenWebAddress(const std::string& address);
/// While it is set, it takes the browser's place.
extern std::function<bool(const std::string& address)> BrowserStandIn;

/// The date and the time of day, as the user's locale writes them.
std::string DateTimeText();
/// The system's text for an `errno` value.
std::string SysErrorMessage(int code);
/// The file of the loaded library that exports a function; empty when none does.
std::string LibraryPath(const std::string& function);

}  // namespace korvu
