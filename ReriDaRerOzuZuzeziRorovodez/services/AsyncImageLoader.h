#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/services/CurrentValueSubject.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "platform/foundation/URL.h"

namespace wotd {

// A cancellable download handle: cancel() runs its cancel action once, however often it is called.
// Thread-safe.
class DownloadOperation {
  public:
    explicit DownloadOperation(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}

    void cancel() {
        if (!cancelled_.exchange(true) && onCancel_) onCancel_();
    }
    bool isCancelled() const { return cancelled_.load(); }

  private:
    std::function<void()> onCancel_;
    std::atomic<bool> cancelled_{false};
};

// Holds an image being loaded for `url`: observers of `image` see it once it arrives. The widget flows
// never start a download through it. Destroying the loader cancels `operation` when there is one.
class AsyncImageLoader {
  public:
    AsyncImageLoader() = default;
    AsyncImageLoader(const AsyncImageLoader&) = delete;
    AsyncImageLoader& operator=(const AsyncImageLoader&) = delete;
    ~AsyncImageLoader() {
        if (operation) operation->cancel();
        operation.reset();
    }

    CurrentValueSubject<ImageRef> image{nullptr};  // published; null while there is no image
    std::optional<foundation::URL> url;
    std::shared_ptr<DownloadOperation> operation;
};

}  // namespace wotd
