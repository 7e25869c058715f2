#include "ReriDaRerOzuZuzeziRorovodez/storage/SparkObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<SparkObject>& c) {
    using T = SparkObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("shortDate", &T::shortDate);
    c.property("type", &T::type);
    c.property("spendDate", &T::spendDate);
    c.property("convertedToPoints", &T::convertedToPoints);
}

}  // namespace

const objectstore::ClassDef<SparkObject>& SparkObject::schema() {
    static const objectstore::ClassDef<SparkObject> def{"SparkObject", declare};
    return def;
}

}  // namespace wotd
