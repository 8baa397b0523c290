// How priority classes and thread priorities map onto the nice values of a
// Linux process and its threads.
//
// The adapter speaks in priority classes and thread priorities (the numbers
// below are the codes it logs). Linux has one nice value per thread, so:
//
//   class          nice of every thread     thread priority   added to main thread
//   Idle                19                  Idle (-15)         nice 19 (absolute)
//   BelowNormal         10                  Lowest (-2)        +4
//   Normal               0                  BelowNormal (-1)   +2
//   AboveNormal         -5                  Normal (0)          0
//   High               -10                  AboveNormal (1)    -2
//   Realtime           -20                  Highest (2)        -4
//                                           TimeCritical (15)  nice -20 (absolute)
//
// Results are clamped to -20..19. Reading a nice value back gives the class
// whose band holds it: 15 and above Idle, 1..14 BelowNormal, 0 Normal, -1..-7
// AboveNormal, -8..-15 High, below that Realtime. The adapter's own main
// thread always reads as Normal within its class, since its one nice value
// is already read as the class.
#pragma once

#include "platform/priority.h"

int niceForClass(uint32_t priorityClass);
uint32_t classForNice(int nice);
// The nice value of a main thread with this class and thread priority.
int niceForThread(uint32_t priorityClass, int threadPriority);
// The current nice value of a thread (a process id names its main thread).
int threadNice(int tid);
