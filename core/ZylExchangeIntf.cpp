#include "core/ZylExchangeIntf.h"

namespace korvu {

void TZylExchangeable::WriteComp(IZylExchange& exchange, std::string_view name) {
    exchange.StartTag(name);
    WriteValues(exchange);
    exchange.EndTag();
}

void TZylExchangeable::WriteValues(IZylExchange&) {}

void TZylExchangeable::ReadValues(IZylExchange&) {}

TZylExchangeable* TZylExchangeable::ReadComp(IZylExchange&, const TXMLTag&) { return nullptr; }

void TZylExchangeable::ReadRef(IZylExchange&) {}

std::weak_ptr<TZylExchangeable> TZylExchangeable::WeakPointer() {
    if (!self_) self_.reset(this, [](TZylExchangeable*) {});
    return self_;
}

TZylExchangeable* TZylExchangeable::ReadPart(
    IZylExchange& exchange, const TXMLTag& tag,
    std::initializer_list<std::pair<std::string_view, TZylExchangeable*>> parts) {
    for (const auto& [name, part] : parts) {
        if (tag.Name != name) continue;
        part->ReadValues(exchange);
        return part;
    }
    return nullptr;
}

bool IZylExchange::Strto(std::string_view text, bool byDefault) {
    return text == "true" || (text != "false" && byDefault);
}

int IZylExchange::Strto(std::string_view text, int byDefault) { return text.empty() ? byDefault : StrToInt(text); }

double IZylExchange::Strto(std::string_view text, double byDefault) {
    const std::optional<double> value = TryStrToFloat(text);
    if (value) return std::isfinite(*value) ? *value : byDefault;
    return text.empty() || text.find_first_of("iI") != std::string_view::npos ? byDefault : StrToFloat(text);
}

TZylMathVector IZylExchange::Strto(std::string_view text, const TZylMathVector& byDefault) {
    const auto upToComma = [&text](double missing) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return missing;
        return Strto(std::exchange(text, text.substr(comma + 1)).substr(0, comma), missing);
    };
    const double x = upToComma(byDefault.x);
    const double y = upToComma(byDefault.y);
    return {x, y, Strto(text, byDefault.z)};
}

std::uint32_t IZylExchange::hex2int(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::uint32_t value = 0;
    for (const char c : UpperCase(text)) {
        const std::size_t digit = kDigits.find(c);
        if (digit == std::string_view::npos) return ~std::uint32_t{0};
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace korvu
