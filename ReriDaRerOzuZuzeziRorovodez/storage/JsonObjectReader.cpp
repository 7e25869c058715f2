#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

#include "platform/foundation/JSONReader.h"

namespace wotd {

std::optional<nlohmann::json> parseJSON(std::string_view text) noexcept {
    return foundation::JSONReader{}.read(text);
}

std::string dumpJSON(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dumpJSON(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

JsonObjectReader::JsonObjectReader(const nlohmann::json& value) : object_(&value), ok_(value.is_object()) {}

std::optional<std::int64_t> JsonObjectReader::asInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

const nlohmann::json* JsonObjectReader::optionalMember(std::string_view key) {
    if (!ok_) return nullptr;
    auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json* JsonObjectReader::member(std::string_view key) {
    const nlohmann::json* value = optionalMember(key);
    if (!value) ok_ = false;
    return value;
}

std::optional<std::string> JsonObjectReader::optionalString(std::string_view key) {
    const nlohmann::json* value = optionalMember(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        ok_ = false;
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> JsonObjectReader::optionalInteger(std::string_view key) {
    const nlohmann::json* value = optionalMember(key);
    if (!value) return std::nullopt;
    auto integer = asInteger(*value);
    if (!integer) ok_ = false;
    return integer;
}

std::optional<bool> JsonObjectReader::optionalBoolean(std::string_view key) {
    const nlohmann::json* value = optionalMember(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
        ok_ = false;
        return std::nullopt;
    }
    return value->get<bool>();
}

std::string JsonObjectReader::string(std::string_view key) {
    if (member(key) == nullptr) return {};
    return optionalString(key).value_or(std::string{});
}

std::int64_t JsonObjectReader::integer(std::string_view key) {
    if (member(key) == nullptr) return 0;
    return optionalInteger(key).value_or(0);
}

bool JsonObjectReader::boolean(std::string_view key) {
    if (member(key) == nullptr) return false;
    return optionalBoolean(key).value_or(false);
}

std::vector<std::string> JsonObjectReader::strings(std::string_view key) {
    const nlohmann::json* value = member(key);
    if (!value) return {};
    if (!value->is_array()) {
        ok_ = false;
        return {};
    }
    std::vector<std::string> result;
    result.reserve(value->size());
    for (const auto& element : *value) {
        if (!element.is_string()) {
            ok_ = false;
            return {};
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

}  // namespace wotd
