#pragma once

#include "browser_message.h"

#include <chrono>
#include <optional>
#include <string>

namespace vorla {

// The running window's channel, seen from a program without Qt: the window's single-instance socket, on which
// a page message is the command byte kPageCommand followed by one frame (message_frames.h). The window answers
// with one frame once it has listed the page: {"listed": rows, "rows": [addresses], "status": last status text}.
inline constexpr char kPageCommand = 3;

// The socket the window listens on: "HalvekMutex-<user id>" in the user's runtime folder when it is there and
// belongs to the user, in the temporary folder otherwise (the same place the window takes).
std::string WindowChannelPath();

// Hands the page to the running window, starting the window when none runs, and waits for its answer.
// Nothing when no window could be reached or it did not answer within the wait.
std::optional<std::string> HandPageToWindow(const BrowserPage& page, std::chrono::seconds wait);

// Starts the window program: the one beside this program, else the installed one; never any other program.
// It runs apart from this process (its own session, no standard input or output of ours).
bool StartWindow();

} // namespace vorla
