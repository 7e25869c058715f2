#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wotd {

// How a container's view context resolves conflicts with the store: in-memory values win, property by
// property.
enum class MergePolicy { propertyObjectTrump };

// The main (view) context of a persistent container.
struct ManagedObjectContext {
    MergePolicy mergePolicy = MergePolicy::propertyObjectTrump;
    bool automaticallyMergesChangesFromParent = false;
};

// Where a persistent container keeps its store.
struct PersistentStoreDescription {
    std::filesystem::path url;
};

// A named persistent container over one SQLite store file. The discover widget creates one and never
// reads or writes through it; loading only makes sure the store file exists.
class PersistentContainer {
  public:
    PersistentContainer(std::string name, std::optional<PersistentStoreDescription> store);

    // Creates the store file as an empty SQLite database when it is missing; an existing file is left as
    // it is. Returns whether the store could be opened; a failure has no other effect. No store
    // description: false. Only a regular file in the store's folder is opened (read-only when it or the
    // folder is not writable); nothing is created through a symbolic link or in a folder that is not
    // writable, and a FIFO or directory of that name is not opened.
    bool loadPersistentStores();

    const std::string& name() const { return name_; }
    const std::optional<PersistentStoreDescription>& storeDescription() const { return store_; }

    ManagedObjectContext viewContext;

  private:
    std::string name_;
    std::optional<PersistentStoreDescription> store_;
};

}  // namespace wotd
