// The tests' program carries the registry tool as the setup program does: the uninstall-entry
// reads under test start this very file under the name "reg".
#include "setup/src/carried_reg_tool.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (const auto code = tindleway::setup::run_as_carried_tool(argc, argv)) {
        return *code;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
