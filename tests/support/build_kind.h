// Which build the tests run in: the sanitizer build runs the slow table
// cases on fewer classes and samples, or leaves them to the Release pass.
#pragma once

#ifdef SANITIZED_BUILD
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
