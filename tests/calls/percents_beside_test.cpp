// A write run beside its caller: the percents reach the caller's sink on the
// calling thread, all of them and in order, and a sink that takes its time
// does not hold the write.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "percents_beside.h"

namespace {

using calls::PercentSink;

// Records each percent and the thread it came on; may act on one.
class RecordingSink : public PercentSink {
public:
    void percent(int value) override {
        values.push_back(value);
        threads.push_back(std::this_thread::get_id());
        if (onPercent) onPercent(value);
    }

    std::vector<int> values;
    std::vector<std::thread::id> threads;
    std::function<void(int)> onPercent;
};

std::vector<int> upTo(int last) {
    std::vector<int> values;
    for (int value = 0; value <= last; ++value) values.push_back(value);
    return values;
}

// A write that reports 0..last and ends with `result`.
std::function<long(PercentSink*)> writeReporting(int last, long result,
                                                 std::thread::id* ranOn = nullptr) {
    return [last, result, ranOn](PercentSink* sink) {
        if (ranOn) *ranOn = std::this_thread::get_id();
        for (int value = 0; value <= last; ++value) sink->percent(value);
        return result;
    };
}

TEST(WriteBesideCaller, HandsEveryPercentInOrderOnTheCallingThread) {
    struct Case {
        int last;     // the last percent the write reports
        long result;  // what the write returns
    };
    for (const Case& c : {Case{100, 0}, Case{40, -5}, Case{-1, -3}}) {
        SCOPED_TRACE("last " + std::to_string(c.last) + ", result " + std::to_string(c.result));
        RecordingSink sink;
        std::thread::id writer;
        EXPECT_EQ(c.result,
                  calls::writeBesideCaller(writeReporting(c.last, c.result, &writer), sink));
        EXPECT_EQ(upTo(c.last), sink.values);
        EXPECT_NE(std::this_thread::get_id(), writer);
        for (const std::thread::id& thread : sink.threads) {
            EXPECT_EQ(std::this_thread::get_id(), thread);
        }
    }
}

// The sink holds its first percent until the write is through: a write that
// waited for the sink would never get there.
TEST(WriteBesideCaller, TheWriteGoesOnWhileTheSinkIsBusy) {
    std::promise<void> writeThrough;
    std::future<void> through = writeThrough.get_future();
    const auto write = [&writeThrough](PercentSink* sink) {
        for (int value = 0; value <= 100; ++value) sink->percent(value);
        writeThrough.set_value();
        return 0L;
    };
    RecordingSink sink;
    bool throughWhileHeld = false;
    sink.onPercent = [&](int value) {
        if (value == 0) {
            throughWhileHeld =
                through.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        }
    };
    EXPECT_EQ(0, calls::writeBesideCaller(write, sink));
    EXPECT_TRUE(throughWhileHeld);
    EXPECT_EQ(upTo(100), sink.values);
}

// A second write started from the sink, as a window's handler may, runs to
// its end inside the first one's percent; the first one's order holds.
TEST(WriteBesideCaller, ASinkMayStartAnotherWrite) {
    RecordingSink outer;
    RecordingSink inner;
    long innerResult = 1;
    outer.onPercent = [&](int value) {
        if (value == 30) innerResult = calls::writeBesideCaller(writeReporting(100, -2), inner);
    };
    EXPECT_EQ(0, calls::writeBesideCaller(writeReporting(100, 0), outer));
    EXPECT_EQ(-2, innerResult);
    EXPECT_EQ(upTo(100), outer.values);
    EXPECT_EQ(upTo(100), inner.values);
}

}  // namespace
