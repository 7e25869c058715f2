#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/UserRole.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

// The account of the user, keyed by UUID.
struct IdentityUser {
    objectstore::ObjectKey _key;
    foundation::UUID uuid;
    std::string email;
    std::string appleId;
    std::string fullName;
    std::optional<foundation::Data> identityToken;
    std::optional<foundation::Data> authorizationCode;
    std::string createdShortDate;
    std::string installShortDate;
    std::string installVersion;
    std::optional<std::string> pushToken;
    bool tokenBeenRegistred = false;
    objectstore::RawEnum<UserRole> role{UserRole::user};
    bool synced = false;
    bool isLoged = false;
    bool isWeb = false;
    std::optional<std::string> avatarPath;
    std::optional<foundation::Date> vereficationProfileDate;
    foundation::Date updateProfileDate;
    bool stripeSubsctiptionActive = false;
    bool isSynced = false;

    // In memory only, never stored.
    bool isNew = false;

    static const objectstore::ClassDef<IdentityUser>& schema();

    friend bool operator==(const IdentityUser& a, const IdentityUser& b) { return isSameObject(a, b); }
};

// Combines uuid, email and appleId, in this order.
std::size_t hashValue(const IdentityUser& object);

}  // namespace wotd

template <>
struct std::hash<wotd::IdentityUser> {
    std::size_t operator()(const wotd::IdentityUser& object) const { return wotd::hashValue(object); }
};
