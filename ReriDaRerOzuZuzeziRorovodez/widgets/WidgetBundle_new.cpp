#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenRandomWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"

namespace wotd {

widgethost::WidgetBundle WidgetBundle_new::body() const {
    return widgethost::makeWidgetBundle(WordOfTheDayWidget{}, DiscoverWidget{}, ClassicWidget{},
                                        LockscreenRandomWidget{}, LockscreenWidget{});
}

}  // namespace wotd
