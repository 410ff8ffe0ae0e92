#pragma once

#include "progress.h"

#include <nlohmann/json.hpp>

namespace vorla {

// Progress for scripts: one JSON object per line and per event, its kind in "event" ("product", "listed",
// "picture", "finished", "waiting", "summary").
class JsonProgress : public Progress {
public:
    explicit JsonProgress(std::FILE* out) : m_out(out) {}
    void productStarted(int index, int count, const std::string& address) override;
    void productListed(int rows, int toFetch) override;
    void pictureDone(const ManifestRow& row, int done, int toFetch, std::int64_t bytes, double seconds) override;
    void planned(const ManifestRow& row, bool fetch) override;
    void productFinished(const ProductReport& report) override;
    void waiting(const std::string& site, double seconds) override;
    void runFinished(const RunSummary& summary) override;

private:
    std::FILE* m_out;
    std::string m_address;
};

// Prints the object as one line of JSON (invalid UTF-8 replaced) and flushes.
void PrintJsonLine(std::FILE* out, const nlohmann::json& object);

} // namespace vorla
