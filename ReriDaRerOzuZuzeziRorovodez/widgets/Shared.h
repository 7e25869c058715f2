#pragma once

#include <optional>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/foundation/UserDefaults.h"

namespace wotd {

// The preference suite shared with the main application, and every key the extension uses in it.
struct Shared {
    // The application-group identifier, which also names the suite.
    static constexpr std::string_view suiteName = "group.com.quenlo.en.v2";

    struct Keys {
        // Bytes: JSON of one WotDWidgetDTO, today's word.
        static constexpr std::string_view todayWordWidget = "todayWordWidget";
        // Bytes: JSON of one WotDWidgetDTO, the random word of the current hour.
        static constexpr std::string_view lockedRandomWord = "lockedRandomWord";
        // Text: the hour token of the last random pick.
        static constexpr std::string_view lockedRandomWordHourToken = "lockedRandomWordHourToken";
        // Text, written by the main application only.
        static constexpr std::string_view sharedTodayAnimation = "sharedTodayAnimation";
    };

    // The suite, created on first use exactly once per process (thread-safe) and never destroyed.
    // Its file lives in the group container under the container root in effect at each read or write:
    // after the root changes, the next access opens the file under the new root.
    static foundation::UserDefaults& suite();

    // The payload under Keys::todayWordWidget; nullopt when the key holds no bytes, the bytes do not
    // decode (more than foundation::JSONReader's default limit of bytes are not even read), or the suite
    // cannot be read. Never throws; the stored bytes are left as they are.
    static std::optional<WotDWidgetDTO> todayWordWidget();

    // The same for Keys::lockedRandomWord.
    static std::optional<WotDWidgetDTO> lockedRandomWord();
};

}  // namespace wotd
