#pragma once

#include "conversion_port.h"
#include "phone_job_settings.h"
#include "phone_picture.h"

#include <stop_token>
#include <string>
#include <string_view>

namespace vorla {

// Result of the conversion button's folder checks: the trimmed folders, and which of them does not exist (none:
// the job may start).
struct PhoneFolderCheck {
    enum class Missing { None, Input, Output };
    std::string inputFolder;
    std::string outputFolder;
    Missing missing = Missing::None;
};

// The button's two folder checks, on the user-interface thread, before anything else happens.
PhoneFolderCheck checkPhoneFolders(std::string_view inputText, std::string_view outputText);

// Encoder for an output extension: ".jpg", ".tif", ".gif", ".png"; any other text is JPEG.
PhoneFormat phoneFormatForExtension(std::string_view extension);

// A phone picture is a file whose name starts with "Phone_", compared with case.
bool isPhonePicture(std::string_view path);

// Pictures a conversion job converts at the same time, each on a worker thread of its own.
inline constexpr int kPhoneWorkers = 2;

// The conversion job: cleans earlier phone pictures, lists the input tree and converts each picture. Runs on the
// calling thread, talks to the front end only through its port while it runs, and returns how it ended (the
// window words it: "图片已转换完毕！…"); never throws. A closed window or the stop ends it after the pictures in
// hand, every output finished whole.
ConversionResult RunPhoneConversion(const PhoneJobSettings& settings, ConversionPort& port, std::stop_token stop = {});

} // namespace vorla
