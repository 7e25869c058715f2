#pragma once

// Small persisted classes covering every property kind, shared by the object store tests.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/RawEnum.h"

namespace objectstore_test {

enum class Color { red, green, blue };
inline std::int64_t rawValue(Color c) {
    return static_cast<std::int64_t>(c) + 1;
}  // red = 1
inline std::optional<Color> fromRawValue(std::type_identity<Color>, const std::int64_t& raw) {
    if (raw >= 1 && raw <= 3) return static_cast<Color>(raw - 1);
    return std::nullopt;
}

enum class Mood { calm, busy };
inline std::string rawValue(Mood m) {
    return m == Mood::calm ? "calm" : "busy";
}
inline std::optional<Mood> fromRawValue(std::type_identity<Mood>, const std::string& raw) {
    if (raw == "calm") return Mood::calm;
    if (raw == "busy") return Mood::busy;
    return std::nullopt;
}

enum class Size : std::int16_t { small = 10, large = 20 };
inline std::int16_t rawValue(Size s) {
    return static_cast<std::int16_t>(s);
}
inline std::optional<Size> fromRawValue(std::type_identity<Size>, const std::int16_t& raw) {
    if (raw == 10) return Size::small;
    if (raw == 20) return Size::large;
    return std::nullopt;
}

struct Pet;

// Every scalar kind, optional values, lists of values and of objects, a link to its own class.
struct Person {
    objectstore::ObjectKey _key;
    std::string name;
    std::int64_t age = 18;
    std::int16_t level = 0;
    bool active = true;
    double score = 0;
    float ratio = 0.5f;
    foundation::Data photo;
    foundation::Date born;
    foundation::UUID token;
    std::optional<std::string> nickname;
    std::optional<std::int64_t> luckyNumber;
    std::optional<foundation::Date> lastSeen;
    std::optional<foundation::UUID> session;
    objectstore::RawEnum<Color> color{Color::green};
    objectstore::RawEnum<Mood> mood{Mood::calm};
    objectstore::RawEnum<Size> size{Size::small};
    std::optional<objectstore::RawEnum<Color>> favouriteColor;
    std::vector<std::string> tags;
    std::vector<std::int64_t> numbers;
    objectstore::Link<Person> bestFriend;
    std::vector<objectstore::Ref<Pet>> pets;
    int transientCounter = 0;  // not declared, so not persisted
    std::string draft;         // not declared either, though of a persistable type

    static const objectstore::ClassDef<Person>& schema();
};

struct Pet {
    objectstore::ObjectKey _key;
    std::string name;
    std::string species = "cat";
    objectstore::LinkingObjects<Person> owners;

    static const objectstore::ClassDef<Pet>& schema();
};

// No primary key; holds a link to a pet.
struct Note {
    objectstore::ObjectKey _key;
    std::string text;
    std::optional<foundation::Date> due;
    objectstore::Link<Pet> about;

    static const objectstore::ClassDef<Note>& schema();
};

inline const objectstore::ClassDef<Person>& Person::schema() {
    static const objectstore::ClassDef<Person> def{"Person", [](auto& c) {
                                                       c.property("name", &Person::name,
                                                                  objectstore::PrimaryKey);
                                                       c.property("age", &Person::age, objectstore::Indexed);
                                                       c.property("level", &Person::level);
                                                       c.property("active", &Person::active);
                                                       c.property("score", &Person::score);
                                                       c.property("ratio", &Person::ratio);
                                                       c.property("photo", &Person::photo);
                                                       c.property("born", &Person::born);
                                                       c.property("token", &Person::token);
                                                       c.property("nickname", &Person::nickname);
                                                       c.property("luckyNumber", &Person::luckyNumber);
                                                       c.property("lastSeen", &Person::lastSeen);
                                                       c.property("session", &Person::session);
                                                       c.property("color", &Person::color);
                                                       c.property("mood", &Person::mood);
                                                       c.property("size", &Person::size);
                                                       c.property("favouriteColor", &Person::favouriteColor);
                                                       c.property("tags", &Person::tags);
                                                       c.property("numbers", &Person::numbers);
                                                       c.property("bestFriend", &Person::bestFriend);
                                                       c.property("pets", &Person::pets);
                                                   }};
    return def;
}

inline const objectstore::ClassDef<Pet>& Pet::schema() {
    static const objectstore::ClassDef<Pet> def{"Pet", [](auto& c) {
                                                    c.property("name", &Pet::name, objectstore::Indexed);
                                                    c.property("species", &Pet::species);
                                                    c.linkingObjects("owners", &Pet::owners, "pets");
                                                }};
    return def;
}

inline const objectstore::ClassDef<Note>& Note::schema() {
    static const objectstore::ClassDef<Note> def{"Note", [](auto& c) {
                                                     c.property("text", &Note::text);
                                                     c.property("due", &Note::due);
                                                     c.property("about", &Note::about);
                                                 }};
    return def;
}

}  // namespace objectstore_test
