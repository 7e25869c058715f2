#include "host/Options.h"

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/widgethost/OSVersion.h"

namespace host {

const std::string& optionValue(const std::vector<std::string>& arguments, std::size_t& i) {
    if (i + 1 >= arguments.size()) throw UsageError{"option " + arguments[i] + " needs a value"};
    return arguments[++i];
}

GlobalOptions takeGlobalOptions(std::vector<std::string>& arguments) {
    GlobalOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--containers") {
            options.containers = optionValue(arguments, i);
        } else if (a == "--now") {
            const std::string& text = optionValue(arguments, i);
            options.now = foundation::parseISO8601(text);
            if (!options.now) throw UsageError{"--now: not an ISO 8601 time: " + text};
        } else if (a == "--tz") {
            const std::string& text = optionValue(arguments, i);
            if (!foundation::TimeZone::named(text)) throw UsageError{"--tz: unknown time zone: " + text};
            options.timeZone = text;
        } else if (a == "--locale") {
            options.locale = optionValue(arguments, i);
        } else if (a == "--os") {
            const std::string& text = optionValue(arguments, i);
            if (!widgethost::OSVersion::parse(text)) throw UsageError{"--os: not a version: " + text};
            options.os = text;
        } else if (a == "--device") {
            const std::string& text = optionValue(arguments, i);
            if (!ui::DeviceProfile::named(text)) throw UsageError{"--device: unknown device: " + text};
            options.device = text;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else {
            rest.push_back(a);
        }
    }
    arguments = std::move(rest);
    return options;
}

void apply(const GlobalOptions& options) {
    if (options.containers) foundation::AppGroups::setRoot(*options.containers);
    if (options.now) foundation::Clock::setFixed(*options.now);
    if (options.timeZone) foundation::TimeZone::setCurrent(*foundation::TimeZone::named(*options.timeZone));
    if (options.locale) foundation::Locale::setCurrent(foundation::Locale(*options.locale));
    if (options.os) widgethost::OSVersion::setCurrent(*widgethost::OSVersion::parse(*options.os));
}

}  // namespace host
