// A program outside the source tree, built against the installed package.
#include "platform/rtl/rtl.h"

#include <iostream>

int main() {
    vx::RegisterResource("CONSUMER", "ok");
    std::cout << vx::FindResource("consumer").value() << "\n";
    return 0;
}
