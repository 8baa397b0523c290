// The engine's own process and the liveness of others, for naming and
// clearing its temporary files and for seeding its random choices.
#pragma once

#include <cstdint>

// This process's identifier.
std::int64_t processId();

// False only when no process with the identifier exists; a process that
// exists but belongs to someone else counts as alive, and so does an
// identifier that cannot be asked about.
bool processAlive(std::int64_t id);
