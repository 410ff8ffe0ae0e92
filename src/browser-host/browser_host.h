#pragma once

#include <string>

namespace vorla {

// Answers the extension: reads messages from `in` until the browser closes it and writes one answer frame to
// `out` for each ({"ok": true, ...} or {"ok": false, "error": text}); a batch also writes progress frames
// ({"progress": done, "of": total}) while it runs. Returns 0 when the browser ended the talk, 1 when it had to
// be cut off (a frame cut short or too large to read).
int ServeBrowser(int in, int out);

inline constexpr const char* kWindowUnreachableText = "无法连接 Vorla 窗口，请先启动 Vorla。";
inline constexpr const char* kBatchFailedText = "无法启动 vorla-cli，批量下载未开始。";

} // namespace vorla
