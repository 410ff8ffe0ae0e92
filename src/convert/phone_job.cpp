#include "phone_job.h"

#include "folder_files.h"
#include "imaging.h"
#include "phone_panel.h"
#include "utf8_path.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace vorla {

namespace fs = std::filesystem;

namespace {

std::string fileName(std::string_view path) {
    return utf8FromPath(pathFromUtf8(path).filename());
}

bool folderExists(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(pathFromUtf8(folder), error);
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(pathFromUtf8(path), error);
}

void deletePhonePictures(const std::string& folder) {
    for (const std::string& path : ListFolderFiles(folder)) {
        if (isPhonePicture(path)) {
            std::error_code error; // a file that cannot be deleted stays, without a message
            fs::remove(pathFromUtf8(path), error);
        }
    }
}

bool isLeftOut(const PhoneJobSettings& settings, const std::string& path) {
    return settings.leaveOutMainAndColour &&
           (path.find("主图") != std::string::npos || path.find("颜色图") != std::string::npos);
}

// Outputs are named "Phone_" + base name (+ "-" + strip number): two sources whose base names start one with the
// other may write the same output file, so they must not be converted at the same time.
bool mayShareOutputs(const std::string& a, const std::string& b) {
    const std::string baseA = FileBaseName(a);
    const std::string baseB = FileBaseName(b);
    return baseA.starts_with(baseB) || baseB.starts_with(baseA);
}

void convertAll(const PhoneJobSettings& settings, ConversionPort& port) {
    if (settings.clean) {
        deletePhonePictures(settings.outputFolder);
    }
    const std::vector<std::string> files = ListFolderFiles(settings.inputFolder);
    const PhoneOutput output{settings.outputFolder, settings.outputExtension,
                             phoneFormatForExtension(settings.outputExtension), settings.quality};
    const std::optional<int> width = parsePanelInteger(settings.widthText);
    const std::optional<int> height = parsePanelInteger(settings.heightText);
    // A negative height would cut strips numbered from a negative count; it is refused like a wrong text.
    if (!width || !height || *height < 0) {
        port.showStatus("您输入的宽度或者高度有误，请检查！");
        port.setConvertEnabled(true);
        return;
    }
    // Each picture's decoding and encoding run mostly on one core; converting a picture while the one before
    // it finishes keeps both cores busy. The texts still come one per picture, in list order, each as its
    // picture starts, and at most two pictures are in hand at once.
    std::jthread previous;
    std::string previousPath;
    for (const std::string& path : files) {
        if (!fileExists(path) || isPhonePicture(path) || isLeftOut(settings, path)) {
            continue;
        }
        port.showStatus("图片：" + fileName(path) + " 正在执行转换");
        if (previous.joinable() && mayShareOutputs(previousPath, path)) {
            previous.join();
        }
        std::jthread current([&output, path, width = *width, height = *height] {
            const ImagingThreadGuard guard;
            try {
                ConvertPhonePicture(path, width, height, output);
            } catch (...) {
                // A file that cannot be converted is passed over silently; strips already written stay.
            }
        });
        if (previous.joinable()) {
            previous.join();
        }
        previous = std::move(current);
        previousPath = path;
    }
    if (previous.joinable()) {
        previous.join();
    }
    port.showStatus("图片已转换完毕！输出目录为：" + settings.outputFolder);
    port.setConvertEnabled(true);
}

} // namespace

PhoneFolderCheck checkPhoneFolders(std::string_view inputText, std::string_view outputText) {
    PhoneFolderCheck check{trimPanelText(inputText), trimPanelText(outputText), {}};
    if (!folderExists(check.inputFolder)) {
        check.failure = "目标文件夹：" + check.inputFolder + " 不存在";
    } else if (!folderExists(check.outputFolder)) {
        check.failure = "输出文件夹：" + check.outputFolder + " 不存在";
    }
    return check;
}

PhoneFormat phoneFormatForExtension(std::string_view extension) {
    if (extension == ".tif") {
        return PhoneFormat::Tiff;
    }
    if (extension == ".gif") {
        return PhoneFormat::Gif;
    }
    if (extension == ".png") {
        return PhoneFormat::Png;
    }
    return PhoneFormat::Jpeg;
}

bool isPhonePicture(std::string_view path) {
    return fileName(path).starts_with("Phone_");
}

void RunPhoneConversion(const PhoneJobSettings& settings, ConversionPort& port) {
    try {
        convertAll(settings, port);
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
    } catch (...) {
        // Whatever went wrong, the button must not stay disabled.
        try {
            port.setConvertEnabled(true);
        } catch (...) {
        }
    }
}

std::thread startPhoneConversion(PhoneJobSettings settings, std::shared_ptr<ConversionPort> port) {
    return std::thread([settings = std::move(settings), port = std::move(port)] {
        const ImagingThreadGuard guard;
        RunPhoneConversion(settings, *port);
    });
}

} // namespace vorla
