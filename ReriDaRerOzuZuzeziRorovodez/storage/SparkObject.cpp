#include "ReriDaRerOzuZuzeziRorovodez/storage/SparkObject.h"

namespace wotd {

const objectstore::ClassDef<SparkObject>& SparkObject::schema() {
    static const objectstore::ClassDef<SparkObject> def{"SparkObject", [](auto& c) {
                                                            using T = SparkObject;
                                                            c.property("id", &T::id, objectstore::PrimaryKey);
                                                            c.property("shortDate", &T::shortDate);
                                                            c.property("type", &T::type);
                                                            c.property("spendDate", &T::spendDate);
                                                            c.property("convertedToPoints",
                                                                       &T::convertedToPoints);
                                                        }};
    return def;
}

}  // namespace wotd
