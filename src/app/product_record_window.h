#pragma once

#include "download_pictures.h"
#include "product_export.h"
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

// The window's "导出商品": the listed product's import file (or list of pictures), with the pictures' addresses;
// a picture's file where the download left one in the folder (under its plain name, or the colour's name that
// the record gives). Returns false when the file cannot be written.
bool WriteWindowExport(const std::string& file, ExportFormat format, const std::string& folder, const PictureList& list,
                       ProductRecord record);

} // namespace vorla
