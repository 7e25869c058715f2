#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<IdentityUser>& c) {
    using T = IdentityUser;
    c.property("uuid", &T::uuid, objectstore::PrimaryKey);
    c.property("email", &T::email);
    c.property("appleId", &T::appleId);
    c.property("fullName", &T::fullName);
    c.property("identityToken", &T::identityToken);
    c.property("authorizationCode", &T::authorizationCode);
    c.property("createdShortDate", &T::createdShortDate);
    c.property("installShortDate", &T::installShortDate);
    c.property("installVersion", &T::installVersion);
    c.property("pushToken", &T::pushToken);
    c.property("tokenBeenRegistred", &T::tokenBeenRegistred);
    c.property("role", &T::role);
    c.property("synced", &T::synced);
    c.property("isLoged", &T::isLoged);
    c.property("isWeb", &T::isWeb);
    c.property("avatarPath", &T::avatarPath);
    c.property("vereficationProfileDate", &T::vereficationProfileDate);
    c.property("updateProfileDate", &T::updateProfileDate);
    c.property("stripeSubsctiptionActive", &T::stripeSubsctiptionActive);
    c.property("isSynced", &T::isSynced);
}

}  // namespace

const objectstore::ClassDef<IdentityUser>& IdentityUser::schema() {
    static const objectstore::ClassDef<IdentityUser> def{"IdentityUser", declare};
    return def;
}

std::size_t hashValue(const IdentityUser& object) {
    return ObjectHasher{}.combine(object.uuid).combine(object.email).combine(object.appleId).finalize();
}

}  // namespace wotd
