#pragma once
// For tests of a real window: runs the event loop until `done` holds or `ms`
// milliseconds have passed (Qt's own wait).
#include <QTest>

#include <functional>

namespace qor::testing {

inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace qor::testing
