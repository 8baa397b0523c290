// Waiting for a worker thread with a time-out. Threads cannot be killed
// safely, so a worker that does not end in time is detached and left to
// finish; the program then ends without running its static destructors
// (abandonedThreadCount() tells the entry point to do so).
#pragma once

#include <thread>

#include "platform/event.h"

// Waits at most waitMs for the finished event and joins the thread; when
// the event does not come, detaches the thread and returns false.
bool finishThread(std::thread& thread, Event& finished, int waitMs);

int abandonedThreadCount();
