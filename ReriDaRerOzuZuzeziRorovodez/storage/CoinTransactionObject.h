#pragma once

#include <cstdint>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One entry of the coin ledger, keyed by UUID. Its identity in lists of items is `id`; `_key` is the
// database's stable numeric identity of the stored object.
struct CoinTransactionObject {
    objectstore::ObjectKey _key;
    foundation::UUID id;
    std::int64_t amount = 0;
    foundation::Date date;
    std::string type;
    std::string fromType;
    bool isSynced = false;

    static const objectstore::ClassDef<CoinTransactionObject>& schema();

    friend bool operator==(const CoinTransactionObject& a, const CoinTransactionObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
