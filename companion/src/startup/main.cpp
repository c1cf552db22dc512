/*
 * Hands control to run_application() and exits with zero once it returns.
 */
#include "companion/src/startup/run_application.h"

int main() {
    tindleway::run_application();
}
