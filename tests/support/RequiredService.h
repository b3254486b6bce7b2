#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

// Whether the test command started every service the tests need (scripts/test.sh sets
// VUMO_REQUIRE_SERVICES=1): a missing display, audio server or Secret Service is then a fault of that
// command, not a machine without them.
inline bool servicesRequired()
{
    const QByteArray value = qgetenv("VUMO_REQUIRE_SERVICES");
    return !value.isEmpty() && value != "0";
}

// In a test body or SetUp: when `available` is false, the test stops here. It fails with `reason` when
// the services are required, and is skipped with it otherwise (a developer's plain ctest).
#define VUMO_REQUIRE_SERVICE(available, reason)                                                                        \
    do {                                                                                                               \
        if (!(available)) {                                                                                            \
            if (servicesRequired())                                                                                    \
                GTEST_FAIL() << (reason) << " (VUMO_REQUIRE_SERVICES is set)";                                         \
            else                                                                                                       \
                GTEST_SKIP() << (reason);                                                                              \
        }                                                                                                              \
    } while (0)
