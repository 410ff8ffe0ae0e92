#pragma once

#include "picture_list.h"
#include "product_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

inline constexpr const char* kManifestFileName = "manifest.json";
// Temporary manifests are ".manifest.json" + kPartInfix + six random characters + ".part".
inline constexpr const char* kPartInfix = ".";
// Row numbers, pixel sizes and counts in a manifest stay below this.
inline constexpr int kMaxManifestNumber = 1'000'000;

// One listed row of a product and what became of it.
struct ManifestRow {
    enum class Status { Pending, Downloaded, Failed, Skipped };

    int number = 0; // the row's number in the list, as in its file name
    PictureKind kind = PictureKind::DescriptionPicture;
    std::string address;
    Status status = Status::Pending;
    std::string reasonCode; // what kind of failure: "http-404", "not-a-picture", "disk-full", ... (see FailureCode)
    std::string reason;     // why it failed or was skipped, in words
    std::string fileName;   // in the product folder; empty when no file is kept
    std::int64_t bytes = 0;
    std::string sha256;
    std::string contentType;
    int width = 0; // pixels; 0 when unknown (a video, a type the imaging library does not read)
    int height = 0;
    int duplicateOf = 0; // the number of the row first saved with the same bytes; 0: none
    int tries = 0;       // requests made for it, retries included
};

// A phone picture the conversion made in the product folder.
struct ManifestPhoneFile {
    std::string fileName;
    std::int64_t bytes = 0;
};

// The record of one product in its folder: where it came from, what was listed and what became of each row.
// Updated as pictures arrive, and always written whole (a temporary file renamed into place), so that a run cut
// off at any moment leaves a manifest that tells the truth about the files beside it.
struct Manifest {
    enum class Status {
        Incomplete, // listed; some rows still wait for their turn
        Complete,   // every row has had its turn (some may have failed)
        Blocked,    // the site showed a login or security check instead of the product
        Failed,     // nothing was listed
    };

    std::string address;
    std::string site;
    std::string itemId;
    std::string title;
    std::string created; // UTC, ISO 8601
    std::string updated;
    Status status = Status::Incomplete;
    std::string reason;     // for Blocked and Failed: the line printed for it
    std::string reasonCode; // for Blocked and Failed: what ended it, as a code (ExtractionReasonCode)
    std::vector<ManifestRow> rows;
    std::vector<ManifestPhoneFile> phone; // after --phone

    int count(ManifestRow::Status status) const;
};

// The current time as "2024-05-01T12:34:56Z".
std::string UtcTimestamp();

// Writes folder/manifest.json atomically, through a new temporary file of a name of its own. Returns false when it
// cannot be written.
bool SaveManifest(const std::string& folder, const Manifest& manifest);
// Writes folder/name atomically in the same way (product.json too).
bool SaveFolderFile(const std::string& folder, const std::string& name, std::string_view text);

// A manifest as read from its folder. Damaged: not JSON, or it breaks the manifest's own rules (a field of the
// wrong type, a number that is no whole number or out of range, a row number listed twice, a duplicate of a row
// that is not there, a file that is no plain name in the folder, a downloaded row without a file).
struct ManifestFile {
    enum class State { Missing, Damaged, Read };
    State state = State::Missing;
    Manifest manifest;   // when Read
    std::string problem; // when Damaged
};
// The manifest as written to its file; ParseManifest reads it back.
std::string ManifestText(const Manifest& manifest);
ManifestFile ParseManifest(std::string_view text);
ManifestFile ReadManifest(const std::string& folder);
// Reads folder/manifest.json; nothing when it is missing or damaged.
std::optional<Manifest> LoadManifest(const std::string& folder);

// A name of a file right inside a folder: not empty, no separator, not "." or "..".
bool IsPlainFileName(std::string_view name);
// Whether the name is one SaveManifest (or SaveFolderFile for product.json) gives its temporary files.
bool IsManifestPartName(std::string_view name);

std::string KindName(PictureKind kind); // "main", "colour", "description", "video"
std::string StatusName(ManifestRow::Status status);
std::string StatusName(Manifest::Status status);

} // namespace vorla
