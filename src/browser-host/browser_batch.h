#pragma once

#include "browser_message.h"

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

namespace vorla {

// A batch from the browser through the command line's get path: `vorla-cli get` (beside this program, else the
// installed one) downloads every product into a folder of its own with its manifest, under the window's save
// folder, with the batch's cookies handed over a pipe (never a file). A product whose page the browser showed is
// read from that page, as the window reads a saved one (it stays in a folder of the user's alone while the command
// line runs, then goes); the others are fetched. Each product that ends is reported to
// onProgress as {"progress": ended, "of": total, "address", "outcome", "downloaded"}; the answer is
// {"ok": true, "done", "blocked", "failed", "pictures", "folder", "products": [...]} or a refusal.
nlohmann::json RunBrowserBatch(const BrowserBatch& batch, const std::function<void(const nlohmann::json&)>& onProgress);

// Where a batch from the browser goes: the window's save folder, as its settings file says.
std::filesystem::path BatchFolder();

// The batch's cookies as cookies.txt lines.
std::string CookiesTxt(const std::vector<Cookie>& cookies);

} // namespace vorla
