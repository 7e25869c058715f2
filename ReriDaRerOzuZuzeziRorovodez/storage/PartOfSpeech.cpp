#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"

namespace wotd {

std::optional<PartOfSpeech> fromRawValue(std::type_identity<PartOfSpeech>, const std::int64_t& raw) {
    for (auto p : allCases<PartOfSpeech>) {
        if (rawValue(p) == raw) return p;
    }
    return std::nullopt;
}

std::string_view abbreviation(PartOfSpeech p) {
    switch (p) {
        case PartOfSpeech::none:
            return "";
        case PartOfSpeech::noun:
            return "n.";
        case PartOfSpeech::adjective:
            return "adj.";
        case PartOfSpeech::adverb:
            return "adv.";
        case PartOfSpeech::verb:
            return "v.";
        case PartOfSpeech::residual:
            return "res.";
        case PartOfSpeech::conjunction:
            return "conj.";
        case PartOfSpeech::preposition:
            return "prep.";
        case PartOfSpeech::pronoun:
            return "pron.";
        case PartOfSpeech::determiner:
            return "det.";
        case PartOfSpeech::interjection:
            return "int.";
        case PartOfSpeech::numeral:
            return "num.";
        case PartOfSpeech::contraction:
            return "contr.";
        case PartOfSpeech::particle:
            return "part.";
        case PartOfSpeech::other:
            return "oth.";
        case PartOfSpeech::idiomatic:
            return "id.";
    }
    return "";
}

}  // namespace wotd
