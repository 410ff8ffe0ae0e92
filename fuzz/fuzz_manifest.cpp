// A product folder's manifest.json as the command line reads it on a rerun: any bytes are read as a manifest or
// refused as damaged, never trusted half-way; what is read keeps the manifest's rules and reads back the same.
#include "fuzz_input.h"
#include "manifest.h"

#include <set>

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ManifestFile file = ParseManifest(text);
    if (file.state != ManifestFile::State::Read)
        return 0;
    std::set<int> numbers;
    for (const ManifestRow& row : file.manifest.rows) {
        fuzz::require(row.number >= 1 && row.number <= kMaxManifestNumber, "row number out of range");
        fuzz::require(numbers.insert(row.number).second, "row number listed twice");
        fuzz::require(row.bytes >= 0 && row.width >= 0 && row.height >= 0 && row.tries >= 0, "negative count");
        fuzz::require(row.fileName.empty() || IsPlainFileName(row.fileName), "file outside the product folder");
    }
    for (const ManifestRow& row : file.manifest.rows)
        fuzz::require(row.duplicateOf == 0 || numbers.contains(row.duplicateOf), "duplicate of a missing row");
    const std::string written = ManifestText(file.manifest);
    const ManifestFile again = ParseManifest(written);
    fuzz::require(again.state == ManifestFile::State::Read, "a written manifest does not read back");
    fuzz::require(ManifestText(again.manifest) == written, "a manifest changes when read back");
    return 0;
}
