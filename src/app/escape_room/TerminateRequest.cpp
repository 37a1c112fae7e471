/*
 * Turns SIGTERM into a flag: the handler only stores to it and the frame loop polls it, so the
 * work of quitting runs outside the signal handler.
 */
#include "app/escape_room/TerminateRequest.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void OnTerminate(int) {
    requested = 1;
}

}  // namespace

void InstallTerminateRequest() {
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
}

bool TakeTerminateRequest() {
    if (requested == 0) {
        return false;
    }
    requested = 0;
    return true;
}
