#include <iostream>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "host/Host.h"

int main(int argc, char** argv) {
    return host::runHost(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
