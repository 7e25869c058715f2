#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"

int main(int argc, char** argv) {
    widgethost::WidgetBundle::main<wotd::WidgetBundle_new>(argc, argv);
    return 0;
}
