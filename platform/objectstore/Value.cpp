#include "platform/objectstore/Value.h"

#include <cstdio>

namespace objectstore {

std::string_view Value::kindName() const {
    static constexpr std::string_view names[] = {"null", "integer", "bool", "double",     "text",
                                                 "data", "date",    "UUID", "object key", "list"};
    return names[v.index()];
}

std::string Value::description() const {
    struct Describe {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", d);
            return buf;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const foundation::Data& d) const {
            return "<" + std::to_string(d.size()) + " bytes>";
        }
        std::string operator()(foundation::Date d) const {
            return "date " + (*this)(d.timeIntervalSince1970);
        }
        std::string operator()(const foundation::UUID& u) const { return u.uuidString(); }
        std::string operator()(ObjectKey k) const { return "key " + std::to_string(k.value); }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            for (std::size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + l[i].description();
            return out + "]";
        }
    };
    return std::visit(Describe{}, v);
}

}  // namespace objectstore
