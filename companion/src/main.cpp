/*
 * Runs the whole program in one call; if it returns, the exit status is zero.
 */
#include "companion/src/run_application.h"

int main() {
    tindleway::run_application();
}
