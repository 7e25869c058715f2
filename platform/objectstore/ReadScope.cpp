#include "platform/objectstore/ReadScope.h"

#include <utility>
#include <vector>

#include "platform/objectstore/Session.h"

namespace objectstore {

namespace {

struct ThreadScope {
    int depth = 0;
    std::vector<std::pair<std::string, std::shared_ptr<detail::Session>>> sessions;
};

thread_local ThreadScope current;

}  // namespace

ReadScope::ReadScope() {
    ++current.depth;
}

ReadScope::~ReadScope() {
    if (--current.depth > 0) return;
    // Handles opened in the scope may live on; from now on they read statement by statement again.
    for (auto& [key, session] : current.sessions) session->endRead();
    current.sessions.clear();
}

namespace detail {

std::shared_ptr<Session> sessionInReadScope(const std::string& key) {
    if (current.depth == 0) return nullptr;
    for (const auto& [k, session] : current.sessions)
        if (k == key) return session;
    return nullptr;
}

void joinReadScope(const std::string& key, const std::shared_ptr<Session>& session) {
    if (current.depth == 0) return;
    session->beginRead();
    current.sessions.emplace_back(key, session);
}

}  // namespace detail

}  // namespace objectstore
