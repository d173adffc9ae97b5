// A program outside the source tree, built against the installed package.
#include "platform/rtl/rtl.h"

#include <iostream>

int main() {
    std::cout << vx::FormatFloat("#,##0.00", 1234.5) << "\n";
    return 0;
}
