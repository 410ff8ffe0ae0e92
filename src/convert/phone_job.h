#pragma once

#include "conversion_port.h"
#include "phone_job_settings.h"
#include "phone_picture.h"

#include <string>
#include <string_view>

namespace vorla {

// Result of the conversion button's folder checks: the trimmed folders, and the status text to show when one
// of them does not exist (empty when the job may start).
struct PhoneFolderCheck {
    std::string inputFolder;
    std::string outputFolder;
    std::string failure;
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
// calling thread, talks to the window only through its port and never throws; a closed window ends it quietly.
void RunPhoneConversion(const PhoneJobSettings& settings, ConversionPort& port);

} // namespace vorla
