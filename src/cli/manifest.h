#pragma once

#include "picture_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla {

inline constexpr const char* kManifestFileName = "manifest.json";

// One listed row of a product and what became of it.
struct ManifestRow {
    enum class Status { Pending, Downloaded, Failed, Skipped };

    int number = 0; // the row's number in the list, as in its file name
    PictureKind kind = PictureKind::DescriptionPicture;
    std::string address;
    Status status = Status::Pending;
    std::string reason;   // why it failed or was skipped
    std::string fileName; // in the product folder; empty when no file is kept
    std::int64_t bytes = 0;
    std::string sha256;
    std::string contentType;
    int width = 0; // pixels; 0 when unknown (a video, a type the imaging library does not read)
    int height = 0;
    int duplicateOf = 0; // the number of the row first saved with the same bytes; 0: none
    int tries = 0;       // requests made for it, retries included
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

    int count(ManifestRow::Status status) const;
};

// The current time as "2024-05-01T12:34:56Z".
std::string UtcTimestamp();

// Writes folder/manifest.json atomically. Returns false when it cannot be written.
bool SaveManifest(const std::string& folder, const Manifest& manifest);
// Reads folder/manifest.json; nothing when it is missing or not a manifest.
std::optional<Manifest> LoadManifest(const std::string& folder);

std::string KindName(PictureKind kind); // "main", "colour", "description", "video"
std::string StatusName(ManifestRow::Status status);
std::string StatusName(Manifest::Status status);

} // namespace vorla
