#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lw::test {

// SQL functions every connection opened while it lives knows (the program's and the readers'):
// lw_test_hold() keeps its query in one step, once armed, until the test lets it go (at most
// `mostMs` of real time, so that a window's thread it holds is let go and the test fails rather
// than hangs); lw_test_armed() tells whether it is armed. Made before the connections it is for.
class HeldQueries {
public:
    static constexpr int kMostMs = 4000;

    explicit HeldQueries(int mostMs = kMostMs) : m_mostMs(mostMs) {
        s_self = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&HeldQueries::registerOn));
    }
    ~HeldQueries() {
        release();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&HeldQueries::registerOn));
        s_self = nullptr;
    }
    HeldQueries(const HeldQueries&) = delete;
    HeldQueries& operator=(const HeldQueries&) = delete;

    void arm() { m_armed = true; }
    void release() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_released = true;
        }
        m_letGo.notify_all();
    }
    bool held() const { return m_held > 0; }
    // Whether the query was held on this thread (the test's, the window's).
    bool heldOnThisThread() const { return m_heldOn == std::this_thread::get_id(); }

private:
    static int registerOn(sqlite3* db, char**, const void*) {
        sqlite3_create_function(db, "lw_test_hold", 0, SQLITE_UTF8, nullptr, &HeldQueries::hold, nullptr, nullptr);
        sqlite3_create_function(db, "lw_test_armed", 0, SQLITE_UTF8, nullptr, &HeldQueries::armed, nullptr, nullptr);
        return SQLITE_OK;
    }
    static void armed(sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_int(context, s_self && s_self->m_armed ? 1 : 0);
    }
    static void hold(sqlite3_context* context, int, sqlite3_value**) {
        if (HeldQueries* self = s_self; self && self->m_armed) {
            std::unique_lock<std::mutex> lock(self->m_lock);
            self->m_heldOn = std::this_thread::get_id();
            ++self->m_held;
            self->m_letGo.wait_for(lock, std::chrono::milliseconds(self->m_mostMs),
                                   [self] { return self->m_released; });
            self->m_released = true; // held once
        }
        sqlite3_result_int(context, 1);
    }

    static inline HeldQueries* s_self = nullptr;
    const int m_mostMs;
    std::atomic<bool> m_armed{false};
    std::atomic<int> m_held{0};
    std::thread::id m_heldOn;
    std::mutex m_lock;
    std::condition_variable m_letGo;
    bool m_released = false;
};

} // namespace lw::test
