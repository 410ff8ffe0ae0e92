#include "convert_command.h"

#include "folder_files.h"
#include "phone_job.h"
#include "phone_picture.h"
#include "printable_text.h"
#include "utf8_path.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vorla {

namespace {

void print(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", PrintableText(text).c_str());
    std::fflush(out);
}

bool isLeftOut(const PhoneJobSettings& settings, const std::string& path) {
    return settings.leaveOutMainAndColour &&
           (path.find("主图") != std::string::npos || path.find("颜色图") != std::string::npos);
}

// Earlier phone pictures in the output tree: plain files only, and never in a folder reached through a link.
void deletePhonePictures(const std::string& folder) {
    std::error_code error; // a file that cannot be deleted stays
    for (fs::recursive_directory_iterator entry(pathFromUtf8(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->symlink_status(error).type() == fs::file_type::regular &&
            isPhonePicture(utf8FromPath(entry->path())))
            fs::remove(entry->path(), error);
    }
}

// Whether every folder from the output down to this one is a real folder, none a link to somewhere else.
bool isRealTree(const fs::path& output, const fs::path& folder) {
    std::error_code error;
    for (fs::path at = folder; at != output && at.has_relative_path(); at = at.parent_path()) {
        if (fs::symlink_status(at, error).type() != fs::file_type::directory)
            return false;
    }
    return true;
}

// The folder under the output that mirrors the picture's folder under the input.
std::string mirroredFolder(const std::string& input, const std::string& output, const std::string& picture) {
    std::error_code error;
    const fs::path relative = fs::relative(pathFromUtf8(picture).parent_path(), pathFromUtf8(input), error);
    fs::path folder = pathFromUtf8(output);
    if (!error && relative != ".")
        folder /= relative;
    return utf8FromPath(folder.lexically_normal());
}

struct Counts {
    int converted = 0;
    int failedWrites = 0;
};

void convertOne(const PhoneJobSettings& settings, const std::string& picture, int width, int height,
                MemoryBudget& budget, Counts& counts) {
    const PhoneOutput output{mirroredFolder(settings.inputFolder, settings.outputFolder, picture),
                             settings.outputExtension, phoneFormatForExtension(settings.outputExtension),
                             settings.quality, settings.cutAtBlank};
    std::error_code error;
    fs::create_directories(pathFromUtf8(output.folder), error);
    if (!isRealTree(pathFromUtf8(settings.outputFolder).lexically_normal(), pathFromUtf8(output.folder))) {
        ++counts.failedWrites; // a planted link is never written through
        return;
    }
    try {
        ConvertPhonePicture(picture, width, height, output, budget);
        ++counts.converted;
    } catch (const PhoneWriteError&) {
        ++counts.failedWrites;
    } catch (const PhoneConversionError&) {
        // not a picture, or one that cannot be read: counted as passed over
    }
}

} // namespace

int RunConvertCommand(const PhoneJobSettings& settings, std::FILE* out) {
    std::error_code error;
    fs::create_directories(pathFromUtf8(trimPanelText(settings.outputFolder)), error);
    const PhoneFolderCheck check = checkPhoneFolders(settings.inputFolder, settings.outputFolder);
    if (check.missing != PhoneFolderCheck::Missing::None) {
        const bool input = check.missing == PhoneFolderCheck::Missing::Input;
        PrintError(std::string(input ? "目标文件夹：" : "输出文件夹：") +
                   (input ? check.inputFolder : check.outputFolder) + " 不存在");
        return 1;
    }
    PhoneJobSettings checked = settings;
    checked.inputFolder = check.inputFolder;
    checked.outputFolder = check.outputFolder;
    const std::optional<int> width = parsePanelInteger(checked.widthText);
    const std::optional<int> height = parsePanelInteger(checked.heightText);
    if (!width || !height || *width < 1 || *height < 1) {
        PrintError("您输入的宽度或者高度有误，请检查！");
        return 2;
    }
    if (checked.clean)
        deletePhonePictures(checked.outputFolder);
    const std::vector<std::string> files = ListFolderFiles(checked.inputFolder);
    MemoryBudget budget{kPhonePictureMemoryLimit};
    Counts counts;
    for (const std::string& picture : files) {
        if (isPhonePicture(picture) || isLeftOut(checked, picture))
            continue;
        print(out, "图片：" + utf8FromPath(pathFromUtf8(picture).filename()) + " 正在执行转换");
        convertOne(checked, picture, *width, *height, budget, counts);
    }
    std::string text = "图片已转换完毕！输出目录为：" + checked.outputFolder + "（已转换 " +
                       std::to_string(counts.converted) + " 张，跳过 " +
                       std::to_string(static_cast<int>(files.size()) - counts.converted) + " 张";
    if (counts.failedWrites > 0)
        text += "，写入失败 " + std::to_string(counts.failedWrites) + " 张";
    print(out, text + "）");
    return counts.failedWrites > 0 ? 4 : 0;
}

} // namespace vorla
