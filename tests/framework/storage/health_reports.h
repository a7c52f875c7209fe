#pragma once
// HealthReports: the store's health reports as a test hears them, while it lives (it is the process's
// listener, and removes itself at the end). Test-only; the reports come on the writer's thread.

#include "framework/storage/storage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace framework::storage {

class HealthReports {
public:
    HealthReports() {
        set_health_listener([this](const StoreHealth& health) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(health);
            m_changed.notify_all();
        });
    }
    ~HealthReports() { set_health_listener(nullptr); }
    HealthReports(const HealthReports&) = delete;
    HealthReports& operator=(const HealthReports&) = delete;

    // The reports once there are `count` of them (fewer when they do not come within ten seconds).
    std::vector<StoreHealth> wait_for(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_reports.size() >= count; });
        return m_reports;
    }
    // The reports so far, of one kind.
    std::vector<StoreHealth> of(HealthKind kind) {
        std::lock_guard lock(m_mutex);
        std::vector<StoreHealth> found;
        for (const auto& report : m_reports) {
            if (report.kind == kind)
                found.push_back(report);
        }
        return found;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<StoreHealth> m_reports;
};

}  // namespace framework::storage
