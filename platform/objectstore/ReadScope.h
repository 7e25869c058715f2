#pragma once

#include <memory>
#include <string>

namespace objectstore {

namespace detail {
class Session;
}

// All reads of one piece of work, from one state of each file. While a ReadScope lives on a thread, the
// opens of a file on that thread with the same configuration share one connection, and every read
// through them runs inside one read transaction that lasts until the scope ends: another process that
// commits in between is not seen, so two reads cannot disagree. Scopes nest; an inner one joins the
// outer. Writing through a database opened inside a scope throws Error, as inside Database::read, so a
// scope is for work that only reads. Not copyable or movable; destroy it on the thread that made it.
class ReadScope {
  public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

namespace detail {
// For Session::open: the session already opened under `key` in this thread's read scope (nullptr when
// none, or no scope lives), and the registration of a new one, whose read transaction then begins.
std::shared_ptr<Session> sessionInReadScope(const std::string& key);
void joinReadScope(const std::string& key, const std::shared_ptr<Session>& session);
}  // namespace detail

}  // namespace objectstore
