#pragma once

#include <string>

namespace korvu {

/// An open tag of a document.
struct TXMLTag {
    std::string Name;
};

}  // namespace korvu
