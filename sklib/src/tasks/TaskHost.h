// TTaskHost: what tasks, clocks and scripts need from the program that runs them. The app layer registers one
// while it runs; without one the clock reads 0 and nothing joins a main task list.
#pragma once

#include <cstdint>

class TTaskList;

class TTaskHost {
public:
    virtual ~TTaskHost() = default;
    // Milliseconds since the program started.
    virtual int64_t Now() = 0;
    // The program's own task list (the idle pass), or null while there is none.
    virtual TTaskList* MainTaskList() = 0;

    // The current host (the most recently registered one still registered), or null. The app layer registers
    // one with TCurrentInstance<TTaskHost>::Enter while it runs.
    static TTaskHost* Current();
};
