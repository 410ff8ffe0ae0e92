#include "manifest.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

namespace vorla {

namespace {

using json = nlohmann::json;

const std::array<std::pair<PictureKind, const char*>, 4> kKindNames = {{
    {PictureKind::MainPicture, "main"},
    {PictureKind::ColourPicture, "colour"},
    {PictureKind::DescriptionPicture, "description"},
    {PictureKind::ProductVideo, "video"},
}};
const std::array<std::pair<ManifestRow::Status, const char*>, 4> kRowStatusNames = {{
    {ManifestRow::Status::Pending, "pending"},
    {ManifestRow::Status::Downloaded, "downloaded"},
    {ManifestRow::Status::Failed, "failed"},
    {ManifestRow::Status::Skipped, "skipped"},
}};
const std::array<std::pair<Manifest::Status, const char*>, 4> kProductStatusNames = {{
    {Manifest::Status::Incomplete, "incomplete"},
    {Manifest::Status::Complete, "complete"},
    {Manifest::Status::Blocked, "blocked"},
    {Manifest::Status::Failed, "failed"},
}};

template <typename Value, std::size_t N>
const char* nameOf(const std::array<std::pair<Value, const char*>, N>& table, Value value) {
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return name;
    }
    return table.front().second;
}

// Throws json's type_error for a name the table does not hold, as for any other malformed field.
template <typename Value, std::size_t N>
Value valueOf(const std::array<std::pair<Value, const char*>, N>& table, const std::string& name) {
    for (const auto& [value, entry] : table) {
        if (name == entry)
            return value;
    }
    throw json::type_error::create(302, "unknown name " + name, nullptr);
}

json rowToJson(const ManifestRow& row) {
    json out = {{"number", row.number},
                {"kind", KindName(row.kind)},
                {"address", row.address},
                {"status", StatusName(row.status)}};
    if (!row.reason.empty())
        out["reason"] = row.reason;
    if (!row.fileName.empty())
        out["file"] = row.fileName;
    if (row.status == ManifestRow::Status::Downloaded || row.duplicateOf != 0) {
        out["bytes"] = row.bytes;
        out["sha256"] = row.sha256;
        out["content_type"] = row.contentType;
        if (row.width > 0)
            out["width"] = row.width;
        if (row.height > 0)
            out["height"] = row.height;
    }
    if (row.duplicateOf != 0)
        out["duplicate_of"] = row.duplicateOf;
    if (row.tries > 0)
        out["tries"] = row.tries;
    return out;
}

ManifestRow rowFromJson(const json& in) {
    ManifestRow row;
    row.number = in.at("number").get<int>();
    row.kind = valueOf(kKindNames, in.at("kind").get<std::string>());
    row.address = in.at("address").get<std::string>();
    row.status = valueOf(kRowStatusNames, in.at("status").get<std::string>());
    row.reason = in.value("reason", "");
    row.fileName = in.value("file", "");
    row.bytes = in.value("bytes", std::int64_t{0});
    row.sha256 = in.value("sha256", "");
    row.contentType = in.value("content_type", "");
    row.width = in.value("width", 0);
    row.height = in.value("height", 0);
    row.duplicateOf = in.value("duplicate_of", 0);
    row.tries = in.value("tries", 0);
    return row;
}

json toJson(const Manifest& manifest) {
    json rows = json::array();
    for (const ManifestRow& row : manifest.rows)
        rows.push_back(rowToJson(row));
    json out = {{"address", manifest.address},          {"site", manifest.site},
                {"item_id", manifest.itemId},           {"title", manifest.title},
                {"created", manifest.created},          {"updated", manifest.updated},
                {"status", StatusName(manifest.status)}};
    if (!manifest.reason.empty())
        out["reason"] = manifest.reason;
    if (!manifest.reasonCode.empty())
        out["reason_code"] = manifest.reasonCode;
    out["rows"] = std::move(rows);
    return out;
}

Manifest fromJson(const json& in) {
    Manifest manifest;
    manifest.address = in.at("address").get<std::string>();
    manifest.site = in.value("site", "");
    manifest.itemId = in.value("item_id", "");
    manifest.title = in.value("title", "");
    manifest.created = in.value("created", "");
    manifest.updated = in.value("updated", "");
    manifest.status = valueOf(kProductStatusNames, in.at("status").get<std::string>());
    manifest.reason = in.value("reason", "");
    manifest.reasonCode = in.value("reason_code", "");
    for (const json& row : in.at("rows"))
        manifest.rows.push_back(rowFromJson(row));
    return manifest;
}

// The new manifest trades places with the old one in one step, so that manifest.json always exists whole; then the
// old content goes. A plain rename over an existing file makes ext4 write the new file's data out first, which
// costs more than a picture's whole download; the exchange does not. The first manifest of a folder, and file
// systems without the exchange, take the plain rename.
bool replaceFile(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        std::remove(temporary.c_str()); // the old content; a leftover is overwritten next time
        return true;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace

int Manifest::count(ManifestRow::Status status) const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [status](const ManifestRow& row) { return row.status == status; }));
}

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool SaveManifest(const std::string& folder, const Manifest& manifest) {
    const std::string target = folder + "/" + kManifestFileName;
    const std::string temporary = folder + "/." + kManifestFileName + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << toJson(manifest).dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (!replaceFile(temporary, target)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<Manifest> LoadManifest(const std::string& folder) {
    std::ifstream in(folder + "/" + kManifestFileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    try {
        return fromJson(json::parse(in));
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::string KindName(PictureKind kind) {
    return nameOf(kKindNames, kind);
}

std::string StatusName(ManifestRow::Status status) {
    return nameOf(kRowStatusNames, status);
}

std::string StatusName(Manifest::Status status) {
    return nameOf(kProductStatusNames, status);
}

} // namespace vorla
