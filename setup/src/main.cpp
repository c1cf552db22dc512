#include "setup/src/carried_reg_tool.h"
#include "setup/src/setup_main.h"

int main(int argc, char** argv) {
    if (const auto code = tindleway::setup::run_as_carried_tool(argc, argv)) {
        return *code;
    }
    tindleway::setup::setup_main();
    return 0;
}
