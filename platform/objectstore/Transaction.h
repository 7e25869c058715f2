#pragma once

#include "platform/objectstore/Connection.h"

namespace objectstore::detail {

// A transaction on a connection: begun on construction, rolled back when it leaves scope uncommitted.
// BEGIN and COMMIT wait for other writers (busy timeout, then a bounded number of retries) before failing
// with Error.
class Transaction {
  public:
    enum class Kind {
        read,   // BEGIN DEFERRED: takes locks on first use; never waits for writers to read
        write,  // BEGIN IMMEDIATE: takes the write lock now
    };
    explicit Transaction(Connection& connection, Kind kind = Kind::write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback() noexcept;
    bool isActive() const { return active_; }

  private:
    Connection& connection_;
    bool active_ = false;
};

}  // namespace objectstore::detail
