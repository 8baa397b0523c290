// Events that threads signal and wait for with a time-out, alone or several
// at once (the adapter's main loop waits for whichever of its events comes
// first).
#pragma once

#include <initializer_list>

class Event {
  public:
    // An auto-reset event is consumed by the wait that sees it; a manual
    // one stays signalled until reset.
    explicit Event(bool autoReset);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // True when signalled within the time-out (negative waits forever).
    bool wait(int timeoutMs);

  private:
    friend int waitForAnyEvent(std::initializer_list<Event*> events, int timeoutMs);
    bool autoReset_;
    bool signalled_ = false;
};

// Waits until one of the events (null entries are skipped) is signalled and
// returns its position in the list, or -1 on time-out. The first signalled
// event in list order wins; an auto-reset event is consumed.
int waitForAnyEvent(std::initializer_list<Event*> events, int timeoutMs);
