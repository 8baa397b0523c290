// Alarm: a thread that calls its callback when a deadline on the adapter's
// tick counter has come. One deadline at a time; setting a new one replaces
// the old. Without a deadline the thread sleeps until one is set, so an idle
// adapter uses no processor time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Alarm {
  public:
    Alarm() = default;
    ~Alarm();
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    void start(std::function<void()> callback);
    // The tick at which to call the callback; none to disarm.
    void set(std::optional<uint32_t> deadlineTick);
    void stop();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
