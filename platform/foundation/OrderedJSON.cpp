#include "platform/foundation/OrderedJSON.h"

namespace foundation {

nlohmann::ordered_json orderedCopy(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            nlohmann::ordered_json out = nlohmann::ordered_json::object();
            auto& members = out.get_ref<nlohmann::ordered_json::object_t&>();
            members.reserve(value.size());
            // The ordered map is a vector of pairs: appending to it directly skips its duplicate search.
            for (const auto& [key, member] : value.items()) members.emplace_back(key, orderedCopy(member));
            return out;
        }
        case nlohmann::json::value_t::array: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            auto& elements = out.get_ref<nlohmann::ordered_json::array_t&>();
            elements.reserve(value.size());
            for (const auto& element : value) elements.push_back(orderedCopy(element));
            return out;
        }
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>();
        case nlohmann::json::value_t::boolean:
            return value.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return value.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned:
            return value.get<std::uint64_t>();
        case nlohmann::json::value_t::number_float:
            return value.get<double>();
        case nlohmann::json::value_t::binary:
            return nlohmann::ordered_json::binary(value.get_binary());
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            break;
    }
    return nullptr;
}

}  // namespace foundation
