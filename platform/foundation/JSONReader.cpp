#include "platform/foundation/JSONReader.h"

#include <exception>
#include <utility>
#include <vector>

namespace foundation {

namespace {

using nlohmann::json;

// Builds the value from nlohmann's SAX events and stops at the first container nested too deep, so the
// parse never goes deeper than the limit and nothing deeper is ever built.
class BoundedBuilder {
  public:
    BoundedBuilder(json& root, std::size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(json::number_integer_t value) { return place(value); }
    bool number_unsigned(json::number_unsigned_t value) { return place(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return place(value); }
    bool string(json::string_t& value) { return place(std::move(value)); }
    bool binary(json::binary_t& value) { return place(json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const json::exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    // Puts a value where the parse is: the root, the end of the open array, or the open object's key
    // (a repeated key keeps its last value, as json::parse does).
    json* put(json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    bool place(json&& value) {
        put(std::move(value));
        return true;
    }
    bool open(json&& container) {
        if (open_.size() >= maxDepth_) {
            error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        // The open container is always the last element of its parent, so the pointer stays valid until
        // it is closed: nothing is appended to the parent meanwhile.
        open_.push_back(put(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::size_t maxDepth_;
    std::vector<json*> open_;
    std::string key_;
    std::string error_;
};

}  // namespace

std::optional<json> JSONReader::read(std::string_view text, std::string& error) const noexcept {
    try {
        if (text.size() > maxBytes) {
            error = "longer than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        json value;
        BoundedBuilder builder(value, maxDepth);
        if (!json::sax_parse(text, &builder)) {
            error = builder.error().empty() ? "not JSON" : builder.error();
            return std::nullopt;
        }
        error.clear();
        return value;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<json> JSONReader::read(std::string_view text) const noexcept {
    std::string error;
    return read(text, error);
}

}  // namespace foundation
