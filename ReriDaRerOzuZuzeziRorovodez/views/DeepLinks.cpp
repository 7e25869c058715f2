#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"

#include "platform/foundation/URL.h"

namespace wotd {

std::string discoverWordLink(std::string_view lemma) {
    std::string link(DeepLink::discoverPrefix);
    link += lemma;
    return link;
}

std::string lockedWordLink(const WotDWidgetDTO& payload) {
    std::string link(DeepLink::lockedPrefix);
    link += payload.lemma;
    return link;
}

bool isValidURLText(std::string_view urlText) {
    return foundation::URL::parse(urlText).has_value();
}

ui::Element withWidgetURL(const ui::Element& content, std::string_view urlText) {
    if (!isValidURLText(urlText)) return content;
    return content.widgetURL(std::string(urlText));
}

ui::Element withLink(const ui::Element& content, std::string_view urlText) {
    if (!isValidURLText(urlText)) return content;
    return content.link(std::string(urlText));
}

}  // namespace wotd
