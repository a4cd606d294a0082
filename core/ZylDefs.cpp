#include "core/ZylDefs.h"

#include "host/System.h"

namespace korvu {

std::string TProductInfo::GetVersionString() const {
    return "Version " + std::to_string(GetVersion() >> 16) + "." + std::to_string(GetVersion() & 0xFFFF) + ", Build " +
           std::to_string(GetBuild());
}

std::string TProductInfo::GetName() const { return "Trovexan Korvu "; }

std::string TProductInfo::GetCopyright() const { return "Copyright (c) Trovexan"; }

int TProductInfo::GetLanguage() const { return UserLanguage(); }

std::string TProductInfo::GetInternetaddress() const {
    return GetLanguage() == LANG_GERMAN ? "https://example.org/de/korvu " : "https://example.org/korvu ";
}

}  // namespace korvu
