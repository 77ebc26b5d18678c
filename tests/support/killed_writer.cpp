/*
 * Forks children that are SIGKILLed or _exited partway through, so tests can check what
 * interrupted writes leave on disk.
 */
#include "support/killed_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testing_support {

void KillWriterRepeatedly(int rounds, const std::function<void(int i)>& write,
                          const std::function<void(int round)>& check) {
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 100000; ++i) {
                write(i);
            }
            ::_exit(0);
        }
        // The delay grows by 700 µs each round (500, 1200, 1900 µs, ...), so kills land later in
        // the writes.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // check runs only after the killed child has been reaped.
        check(round);
    }
}

void RunUntilKilled(const std::function<void()>& work) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal or a nonzero exit fails the test.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed: " << status;
}

}  // namespace testing_support
