#include "host/System.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QUrl>
#include <chrono>
#include <random>
#include <system_error>

#include <dlfcn.h>

#include "host/Native.h"
#include "host/Text.h"

namespace korvu {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

}  // namespace

std::function<std::int64_t()> ClockStandIn;
std::function<bool(const std::string&)> BrowserStandIn;

std::int64_t PerformanceCounter() {
    if (ClockStandIn) return ClockStandIn();
    using TCounts = std::chrono::duration<std::int64_t, std::ratio<1, kPerformanceFrequency>>;
    return TCounts(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Random(int range) {
    // Scaled by hand, because the standard distributions differ from one C++ library to the next.
    return range > 0 ? static_cast<int>(std::uint64_t{Generator()()} * static_cast<std::uint64_t>(range) >> 32) : 0;
}

void SetRandSeed(std::uint32_t seed) { Generator().seed(seed); }

void Randomize() { SetRandSeed(static_cast<std::uint32_t>(PerformanceCounter())); }

int UserLanguage() {
    // Two-letter codes in the order of their identifiers, from 1.
    static constexpr std::string_view kCodes[] = {
        "ar", "bg", "ca", "zh", "cs", "da", "de", "el", "en", "es", "fi", "fr", "he", "hu", "is", "it", "ja",
        "ko", "nl", "nb", "pl", "pt", "rm", "ro", "ru", "hr", "sk", "sq", "sv", "th", "tr", "ur", "id", "uk"};
    return IndexOfName(kCodes, QLocale::system().name().section('_', 0, 0).toStdString()) + 1;
}

bool OpenWebAddress(const std::string& address) {
    const QUrl url(DecodeText(address).trimmed());
    if (url.scheme() != "http" && url.scheme() != "https") return false;
    if (BrowserStandIn) return BrowserStandIn(url.toString().toStdString());
    return native::HasApplication() && QDesktopServices::openUrl(url);
}

std::string DateTimeText() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return (locale.toString(now.date(), QLocale::ShortFormat) + ' ' + locale.toString(now.time())).toStdString();
}

std::string SysErrorMessage(int code) { return std::system_category().message(code); }

std::string LibraryPath(const std::string& function) {
    const void* const address = dlsym(RTLD_DEFAULT, function.c_str());
    Dl_info library{};
    return address && dladdr(address, &library) != 0 && library.dli_fname ? library.dli_fname : "";
}

}  // namespace korvu
