#pragma once

namespace wotd {

// A long-lived service of the program that follows the application's life cycle. The default reactions do
// nothing; a service that holds work for the foreground overrides them. The extension itself never sends
// these events.
class ApplicationService {
  public:
    virtual ~ApplicationService() = default;

    // The application moved to the background.
    virtual void applicationDidEnterBackground() {}
    // The application is about to come back to the foreground.
    virtual void applicationWillEnterForeground() {}

  protected:
    ApplicationService() = default;
    ApplicationService(const ApplicationService&) = default;
    ApplicationService& operator=(const ApplicationService&) = default;
};

}  // namespace wotd
