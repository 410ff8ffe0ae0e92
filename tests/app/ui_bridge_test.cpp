#include "ui_bridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vorla;

namespace {

void spinUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(UiBridge, CallsArriveOnTheUiThreadInTheOrderMade) {
    QObject context;
    auto bridge = std::make_shared<UiBridge>(&context);
    std::vector<int> seen;
    std::vector<bool> onUiThread;
    std::atomic<bool> finished = false;
    int waited = 0;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            if (i % 10 == 9) {
                waited += bridge->wait<int>([&, i] {
                    seen.push_back(i);
                    return 1;
                });
            } else {
                bridge->post([&, i] {
                    seen.push_back(i);
                    onUiThread.push_back(QThread::currentThread() == context.thread());
                });
            }
        }
        finished = true;
    });
    spinUntil([&] { return finished.load() && seen.size() == 50; });
    worker.join();
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(waited, 5);
    EXPECT_TRUE(std::all_of(onUiThread.begin(), onUiThread.end(), [](bool b) { return b; }));
}

TEST(UiBridge, ClosingReleasesAWaitingCallAndDropsLaterOnes) {
    auto context = std::make_unique<QObject>();
    auto bridge = std::make_shared<UiBridge>(context.get());
    std::atomic<int> outcome = 0; // 1: returned, 2: PortClosed
    std::atomic<bool> ran = false;
    std::thread worker([&] {
        try {
            bridge->wait<bool>([&] {
                ran = true;
                return true;
            });
            outcome = 1;
        } catch (const PortClosed&) {
            outcome = 2;
        }
        bridge->post([&] { ran = true; });
        try {
            bridge->wait<bool>([] { return true; });
        } catch (const PortClosed&) {
            outcome = outcome + 10;
        }
    });
    // The window goes before the user-interface thread ever ran the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bridge->close();
    worker.join();
    context.reset();
    QApplication::processEvents();
    EXPECT_EQ(outcome, 12);
    EXPECT_FALSE(ran);
}
