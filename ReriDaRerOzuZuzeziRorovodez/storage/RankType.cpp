#include "ReriDaRerOzuZuzeziRorovodez/storage/RankType.h"

#include <string_view>

namespace wotd {

namespace {

std::string_view text(RankType r) {
    switch (r) {
        case RankType::E:
            return "E";
        case RankType::EE:
            return "EE";
        case RankType::EEE:
            return "EEE";
        case RankType::D:
            return "D";
        case RankType::DD:
            return "DD";
        case RankType::DDD:
            return "DDD";
        case RankType::C:
            return "C";
        case RankType::CC:
            return "CC";
        case RankType::CCC:
            return "CCC";
        case RankType::B:
            return "B";
        case RankType::BB:
            return "BB";
        case RankType::BBB:
            return "BBB";
        case RankType::A:
            return "A";
        case RankType::AA:
            return "AA";
        case RankType::AAA:
            return "AAA";
        case RankType::S:
            return "S";
    }
    return "";
}

std::string_view text(RankTypeBase b) {
    switch (b) {
        case RankTypeBase::E:
            return "E";
        case RankTypeBase::D:
            return "D";
        case RankTypeBase::C:
            return "C";
        case RankTypeBase::B:
            return "B";
        case RankTypeBase::A:
            return "A";
        case RankTypeBase::S:
            return "S";
    }
    return "";
}

template <class E>
std::optional<E> lookup(const std::string& raw) {
    for (auto c : allCases<E>) {
        if (text(c) == raw) return c;
    }
    return std::nullopt;
}

}  // namespace

std::string rawValue(RankType r) {
    return std::string(text(r));
}

std::optional<RankType> fromRawValue(std::type_identity<RankType>, const std::string& raw) {
    return lookup<RankType>(raw);
}

std::string rawValue(RankTypeBase b) {
    return std::string(text(b));
}

std::optional<RankTypeBase> fromRawValue(std::type_identity<RankTypeBase>, const std::string& raw) {
    return lookup<RankTypeBase>(raw);
}

}  // namespace wotd
