#pragma once

#include <chrono>
#include <functional>

namespace vorla {

// The one way the window runs a job: each job gets a thread of its own that nobody joins, so closing the window
// never waits for one. Every job is counted from its start until its body and whatever it holds are gone, so the
// program's end can wait for the jobs still running before it shuts the libraries down.
// Usage: startJobThread([port, ...] { RunSomething(..., *port); }, [this] { Button->setEnabled(true); });

// Starts body on a new thread; whatever the body lets out is dropped at the thread's edge. When no thread can be
// created, noThread runs here instead (it turns the job's button back on) and false is returned.
bool startJobThread(std::function<void()> body, const std::function<void()>& noThread = {});

// Jobs started and not yet ended.
int jobThreadsRunning();

// Waits until no job runs; false when the time ran out first.
bool waitForJobThreads(std::chrono::milliseconds timeout);

} // namespace vorla
