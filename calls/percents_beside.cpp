#include "percents_beside.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace calls {
namespace {

// The percents between the writing thread and the calling one.
class PercentQueue : public PercentSink {
public:
    void percent(int value) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            values_.push_back(value);
        }
        changed_.notify_one();
    }

    // The write is over: no percent follows.
    void close() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_one();
    }

    // The next percent, waiting for it; false once the write is over and
    // every percent has been taken.
    bool next(int& value) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return closed_ || !values_.empty(); });
        if (values_.empty()) return false;
        value = values_.front();
        values_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> values_;
    bool closed_ = false;
};

}  // namespace

long writeBesideCaller(const std::function<long(PercentSink*)>& write, PercentSink& sink) {
    PercentQueue queue;
    long result = 0;
    std::thread writer;
    try {
        writer = std::thread([&] {
            result = write(&queue);
            queue.close();
        });
    } catch (const std::system_error&) {
        return write(&sink);
    }
    int value = 0;
    while (queue.next(value)) sink.percent(value);
    writer.join();
    return result;
}

}  // namespace calls
