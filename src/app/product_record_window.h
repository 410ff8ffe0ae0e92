#pragma once

#include "download_pictures.h"
#include "product_record.h"

#include <mutex>
#include <optional>

namespace vorla {

// The record of the product whose rows the window lists: set on the extraction's thread when it ends, taken on
// the window's when a download starts.
class ProductRecordSlot {
public:
    void set(std::optional<ProductRecord> record) {
        std::lock_guard lock(m_mutex);
        m_record = std::move(record);
    }
    std::optional<ProductRecord> get() const {
        std::lock_guard lock(m_mutex);
        return m_record;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<ProductRecord> m_record;
};

// After the window's download: product.json beside the pictures, each colour with the file of its picture; the
// colour pictures named by their colours first when asked (never over a file that is there). Returns false when
// the record cannot be written.
bool WriteDownloadRecord(const DownloadRequest& request, ProductRecord record, bool nameColours);

} // namespace vorla
