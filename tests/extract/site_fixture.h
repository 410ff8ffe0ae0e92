#pragma once

#include <filesystem>

namespace vorla::test {

// Runs one whole extraction of a fixture folder (a product page, its description document and expected.txt, in
// the format of tests/fixtures/sites/README.md) against the local test servers under the sites' real host
// names, and checks that it lists exactly the expected rows, numbers them, ends with the expected status text,
// and requests exactly the page and the document.
void ExpectFixtureExtraction(const std::filesystem::path& folder);

} // namespace vorla::test
