#include "manifest.h"

#include "replace_file.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace vorla {

namespace {

using json = nlohmann::json;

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
    if (!row.reasonCode.empty())
        out["reason_code"] = row.reasonCode;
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

// A manifest that breaks its own rules: read as damaged, never trusted.
struct DamagedManifest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void require(bool holds, const std::string& rule) {
    if (!holds)
        throw DamagedManifest(rule);
}

// An integer field in [low, high]; `fallback` when the field is absent. A fraction, a float or a number out of
// range breaks the manifest's rules.
std::int64_t integerField(const json& in, const char* name, std::int64_t low, std::int64_t high,
                          std::int64_t fallback) {
    const auto field = in.find(name);
    if (field == in.end())
        return fallback;
    require(field->is_number_integer(), std::string(name) + " is not a whole number");
    // Whole numbers of JSON from 0 up are read as unsigned ones, the others as signed ones.
    const bool belowHigh = field->is_number_unsigned() ? field->get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
                                                       : field->get<std::int64_t>() <= high;
    require(belowHigh, std::string(name) + " is out of range");
    const std::int64_t value = field->is_number_unsigned() ? static_cast<std::int64_t>(field->get<std::uint64_t>())
                                                           : field->get<std::int64_t>();
    require(value >= low, std::string(name) + " is out of range");
    return value;
}

std::string textField(const json& in, const char* name) {
    const auto field = in.find(name);
    if (field == in.end())
        return {};
    require(field->is_string(), std::string(name) + " is not a text");
    return field->get<std::string>();
}

bool isHexDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

ManifestRow rowFromJson(const json& in) {
    require(in.is_object(), "a row is not an object");
    ManifestRow row;
    require(in.contains("number"), "a row has no number");
    row.number = static_cast<int>(integerField(in, "number", 1, kMaxManifestNumber, 0));
    row.kind = valueOf(kKindNames, in.at("kind").get<std::string>());
    row.address = in.at("address").get<std::string>();
    row.status = valueOf(kRowStatusNames, in.at("status").get<std::string>());
    row.reasonCode = textField(in, "reason_code");
    row.reason = textField(in, "reason");
    row.fileName = textField(in, "file");
    row.bytes = integerField(in, "bytes", 0, std::numeric_limits<std::int64_t>::max(), 0);
    row.sha256 = textField(in, "sha256");
    row.contentType = textField(in, "content_type");
    row.width = static_cast<int>(integerField(in, "width", 0, kMaxManifestNumber, 0));
    row.height = static_cast<int>(integerField(in, "height", 0, kMaxManifestNumber, 0));
    row.duplicateOf = static_cast<int>(integerField(in, "duplicate_of", 0, kMaxManifestNumber, 0));
    row.tries = static_cast<int>(integerField(in, "tries", 0, kMaxManifestNumber, 0));
    require(row.fileName.empty() || IsPlainFileName(row.fileName), "a file is not a name in the product folder");
    require(row.sha256.empty() || isHexDigest(row.sha256), "a digest is not SHA-256");
    require(row.status != ManifestRow::Status::Downloaded || !row.fileName.empty(), "a downloaded row has no file");
    require(row.duplicateOf != row.number, "a row is a duplicate of itself");
    return row;
}

// Rules across rows: each number once, and a duplicate names a row that is there.
void checkRows(const std::vector<ManifestRow>& rows) {
    std::set<int> numbers;
    for (const ManifestRow& row : rows)
        require(numbers.insert(row.number).second, "row " + std::to_string(row.number) + " is listed twice");
    for (const ManifestRow& row : rows)
        require(row.duplicateOf == 0 || numbers.contains(row.duplicateOf), "a duplicate of a row that is not there");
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
    if (!manifest.phone.empty()) {
        json phone = json::array();
        for (const ManifestPhoneFile& file : manifest.phone)
            phone.push_back({{"file", file.fileName}, {"bytes", file.bytes}});
        out["phone"] = std::move(phone);
    }
    return out;
}

Manifest fromJson(const json& in) {
    require(in.is_object(), "not an object");
    Manifest manifest;
    manifest.address = in.at("address").get<std::string>();
    manifest.site = textField(in, "site");
    manifest.itemId = textField(in, "item_id");
    manifest.title = textField(in, "title");
    manifest.created = textField(in, "created");
    manifest.updated = textField(in, "updated");
    manifest.status = valueOf(kProductStatusNames, in.at("status").get<std::string>());
    manifest.reason = textField(in, "reason");
    manifest.reasonCode = textField(in, "reason_code");
    const json& rows = in.at("rows");
    require(rows.is_array(), "rows is not a list");
    for (const json& row : rows)
        manifest.rows.push_back(rowFromJson(row));
    checkRows(manifest.rows);
    if (const auto phone = in.find("phone"); phone != in.end()) {
        require(phone->is_array(), "phone is not a list");
        for (const json& file : *phone) {
            require(file.is_object(), "a phone file is not an object");
            ManifestPhoneFile entry{textField(file, "file"),
                                    integerField(file, "bytes", 0, std::numeric_limits<std::int64_t>::max(), 0)};
            require(IsPlainFileName(entry.fileName), "a phone file is not a name in the product folder");
            manifest.phone.push_back(std::move(entry));
        }
    }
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
    return SaveFolderFile(folder, kManifestFileName, ManifestText(manifest));
}

bool SaveFolderFile(const std::string& folder, const std::string& name, std::string_view text) {
    const std::string target = folder + "/" + name;
    // A fresh file of a name of its own, never one that was already there (a link included).
    std::string temporary = folder + "/." + name + kPartInfix + "XXXXXX.part";
    const int fd = ::mkostemps(temporary.data(), 5, O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = WriteWhole(fd, text);
    if (::close(fd) != 0 || !written || !replaceFile(temporary, target)) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string ManifestText(const Manifest& manifest) {
    return toJson(manifest).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

ManifestFile ParseManifest(std::string_view text) {
    try {
        return {ManifestFile::State::Read, fromJson(json::parse(text)), {}};
    } catch (const json::exception& error) {
        return {ManifestFile::State::Damaged, {}, error.what()};
    } catch (const DamagedManifest& error) {
        return {ManifestFile::State::Damaged, {}, error.what()};
    }
}

ManifestFile ReadManifest(const std::string& folder) {
    std::ifstream in(folder + "/" + kManifestFileName, std::ios::binary);
    if (!in)
        return {ManifestFile::State::Missing, {}, {}};
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return ParseManifest(text);
}

std::optional<Manifest> LoadManifest(const std::string& folder) {
    ManifestFile file = ReadManifest(folder);
    if (file.state != ManifestFile::State::Read)
        return std::nullopt;
    return std::move(file.manifest);
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsManifestPartName(std::string_view name) {
    for (const char* file : {kManifestFileName, kProductRecordFileName}) {
        const std::string prefix = std::string(".") + file + kPartInfix;
        if (name.starts_with(prefix) && name.ends_with(".part") && name.size() == prefix.size() + 6 + 5)
            return true;
    }
    return false;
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
