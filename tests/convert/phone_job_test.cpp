#include "folder_files.h"
#include "phone_job.h"
#include "window_texts.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <set>

#include <sys/resource.h>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

// Records what the job hands to the window, in order: "status:<text>" and "enabled:<0|1>".
class RecordingPort : public ConversionPort, public ConversionWindow {
public:
    void pictureStarted(const std::string& path) override { showStatus(ConvertingText(path)); }
    void pictureNotWritten(const std::string& path, const std::string& why) override {
        showStatus(NotWrittenText(path, why));
    }
    void showStatus(const std::string& text) override { record("status:" + text); }
    void setConvertEnabled(bool enabled) override { record(std::string("enabled:") + (enabled ? "1" : "0")); }
    std::vector<std::string> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// A window that is already gone.
class ClosedPort : public ConversionPort, public ConversionWindow {
public:
    void pictureStarted(const std::string&) override { throw PortClosed(); }
    void pictureNotWritten(const std::string&, const std::string&) override { throw PortClosed(); }
    void showStatus(const std::string&) override { throw PortClosed(); }
    void setConvertEnabled(bool) override { throw PortClosed(); }
};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

PhoneJobSettings settingsFor(const TempFolder& in, const TempFolder& out) {
    PhoneJobSettings settings;
    settings.inputFolder = in.path().string();
    settings.outputFolder = out.path().string();
    settings.widthText = "10";
    settings.heightText = "10";
    return settings;
}

std::string done(const TempFolder& out, int converted, int skipped) {
    return "status:图片已转换完毕！输出目录为：" + out.path().string() + "（已转换 " + std::to_string(converted) +
           " 张，跳过 " + std::to_string(skipped) + " 张）";
}

} // namespace

TEST(CheckPhoneFolders, TrimsBothFoldersAndNamesTheFirstMissingOne) {
    TempFolder a, b;
    writeText(a.file("file"), "x");
    fs::create_directory_symlink(b.path(), a.file("link"));
    const std::string A = a.path().string(), B = b.path().string();
    struct Case {
        std::string input, output, failure;
    };
    const Case cases[] = {
        {" \t" + A + " \r\n", B + "  ", ""},
        {a.file("link"), A, ""}, // a link to a folder counts as the folder
        {A + "/nope", B, "目标文件夹：" + A + "/nope 不存在"},
        {A + "/nope", B + "/nope", "目标文件夹：" + A + "/nope 不存在"},
        {A, " " + B + "/nope ", "输出文件夹：" + B + "/nope 不存在"},
        {a.file("file"), B, "目标文件夹：" + a.file("file") + " 不存在"},
        {"", B, "目标文件夹： 不存在"},
    };
    for (const Case& c : cases) {
        const PhoneFolderCheck check = checkPhoneFolders(c.input, c.output);
        EXPECT_EQ(PhoneFolderMissingText(check), c.failure) << c.input << " | " << c.output;
    }
    const PhoneFolderCheck trimmed = checkPhoneFolders(" \t" + A + "\n", B + " ");
    EXPECT_EQ(trimmed.inputFolder, A);
    EXPECT_EQ(trimmed.outputFolder, B);
}

TEST(PhoneJobRules, ExtensionChoosesTheEncoder) {
    const std::pair<const char*, PhoneFormat> cases[] = {
        {".jpg", PhoneFormat::Jpeg}, {".tif", PhoneFormat::Tiff}, {".gif", PhoneFormat::Gif},
        {".png", PhoneFormat::Png},  {".PNG", PhoneFormat::Jpeg}, {"", PhoneFormat::Jpeg},
    };
    for (const auto& [extension, format] : cases) {
        EXPECT_EQ(phoneFormatForExtension(extension), format) << extension;
    }
}

TEST(PhoneJobRules, PhonePicturesStartWithPhoneUnderscoreWithCase) {
    EXPECT_TRUE(isPhonePicture("/in/Phone_a.jpg"));
    EXPECT_TRUE(isPhonePicture("/in/Phone_"));
    EXPECT_FALSE(isPhonePicture("/in/phone_a.jpg"));
    EXPECT_FALSE(isPhonePicture("/in/Phone_dir/a.jpg"));
    EXPECT_FALSE(isPhonePicture("/in/xPhone_a.jpg"));
}

TEST(ListFolderFiles, ListsEveryFileDepthFirstWithHiddenOnes) {
    TempFolder root;
    fs::create_directories(root.path() / "sub" / "deeper");
    for (const char* name : {"a.jpg", ".hidden.png", "z.gif", "sub/b.jpg", "sub/c.jpg", "sub/deeper/d.jpg"}) {
        writeText(root.file(name), "x");
    }
    const std::string top = root.path().string() + "/";
    const std::vector<std::string> files = ListFolderFiles("  " + root.path().string() + " ");
    const std::set<std::string> expected = {top + "a.jpg",     top + ".hidden.png", top + "z.gif",
                                            top + "sub/b.jpg", top + "sub/c.jpg",   top + "sub/deeper/d.jpg"};
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
    EXPECT_EQ(files.size(), expected.size());
    // A subfolder's files stand together, where the subfolder was met.
    const auto inSub = [&](const std::string& path) { return path.starts_with(top + "sub/"); };
    const auto first = std::find_if(files.begin(), files.end(), inSub);
    EXPECT_TRUE(std::all_of(first, first + 3, inSub));
    EXPECT_EQ(ListFolderFiles(top), files);
    EXPECT_TRUE(ListFolderFiles(root.file("missing")).empty());
    EXPECT_TRUE(ListFolderFiles(root.file("a.jpg")).empty());
}

TEST(ListFolderFiles, FollowsLinksButListsEachRealFolderOnce) {
    TempFolder root, elsewhere;
    fs::create_directories(root.path() / "sub");
    writeText(root.file("sub/a.jpg"), "x");
    writeText(elsewhere.file("e.jpg"), "x");
    fs::create_directory_symlink(root.path(), root.file("sub/up"));          // back up the tree
    fs::create_directory_symlink(elsewhere.path(), root.file("sub/there"));  // out of the tree
    fs::create_directory_symlink(elsewhere.path(), root.file("sub/there2")); // the same folder again
    fs::create_symlink(root.file("gone"), root.file("broken"));              // a link to nothing is a file
    const std::vector<std::string> files = ListFolderFiles(root.path().string());
    const std::string top = root.path().string() + "/";
    std::multiset<std::string> names;
    for (const std::string& path : files) {
        names.insert(fs::path(path).filename().string());
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"a.jpg", "e.jpg", "broken"}));
    EXPECT_EQ(std::count(files.begin(), files.end(), top + "broken"), 1);
}

TEST(RunPhoneConversion, CleansThenConvertsTheTreeFlatIntoTheOutput) {
    TempFolder folder; // input and output are the same folder, as by default
    fs::create_directory(folder.path() / "sub");
    writePicture(gradient(10, 30), folder.file("tall.png"));
    writePicture(gradient(20, 10), folder.file("sub/inner.png"));
    writePicture(gradient(10, 10), folder.file("phone_lower.png")); // lower case: no phone picture
    writePicture(gradient(10, 10), folder.file("Phone_old-4.jpg"));
    writePicture(gradient(10, 10), folder.file("sub/Phone_deep.jpg"));
    PhoneJobSettings settings = settingsFor(folder, folder);

    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);

    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{"tall.png", "sub", "phone_lower.png", "Phone_tall-1.jpg", "Phone_tall-2.jpg",
                                     "Phone_tall-3.jpg", "Phone_inner.jpg", "Phone_phone_lower.jpg"}));
    EXPECT_EQ(namesIn(folder.path() / "sub"), (std::set<std::string>{"inner.png"}));
    // The status texts come in the order of the listing, then the completion text with its counts.
    std::vector<std::string> expected;
    for (const std::string& path : ListFolderFiles(folder.path().string())) {
        const std::string name = fs::path(path).filename().string();
        if (!name.starts_with("Phone_"))
            expected.push_back("status:图片：" + name + " 正在执行转换");
    }
    ASSERT_EQ(expected.size(), 3u);
    expected.push_back(done(folder, 3, 0));
    expected.push_back("enabled:1");
    EXPECT_EQ(port.calls(), expected);
}

TEST(RunPhoneConversion, SameNamedPicturesInTwoFoldersLeaveTheLaterOneWhole) {
    // Both sources write Phone_a.png, and "a-1" would write one of a's strip names: the picture later in the
    // listing must win, whole, however the job overlaps its work. The first a.png is slow to decode, and other
    // pictures sit between the two, so the later one is handed out while the first may still be in hand.
    TempFolder in, out;
    for (const char* sub : {"one", "two"}) {
        fs::create_directory(in.path() / sub);
    }
    writePicture(gradient(1500, 1500), in.file("one/a.png"));
    writePicture(gradient(10, 25), in.file("two/a.png"));
    writePicture(gradient(10, 5), in.file("a-1.png"));
    for (const char* filler : {"one/f.png", "two/g.png", "h.png"}) {
        writePicture(gradient(10, 10), in.file(filler));
    }
    PhoneJobSettings settings = settingsFor(in, out);
    settings.outputExtension = ".png";
    settings.heightText = "1000";

    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);

    std::vector<std::string> order = ListFolderFiles(in.path().string());
    std::vector<std::string> sources;
    std::copy_if(order.begin(), order.end(), std::back_inserter(sources),
                 [](const std::string& path) { return fs::path(path).filename() == "a.png"; });
    ASSERT_EQ(sources.size(), 2u);
    const vips::VImage later = readPicture(sources.back());
    const auto expectedHeight = PhoneScaledHeight(later.width(), later.height(), 10);
    EXPECT_EQ(readPicture(out.file("Phone_a.png")).height(), expectedHeight);
    EXPECT_EQ(readPicture(out.file("Phone_a-1.png")).height(), 5);
}

TEST(RunPhoneConversion, WithoutCleanOldPhonePicturesStayAndAreNotInput) {
    TempFolder in, out;
    writePicture(gradient(10, 10), in.file("a.png"));
    writePicture(gradient(10, 10), in.file("Phone_x.png"));
    writeText(out.file("Phone_a-7.jpg"), "old strip");
    PhoneJobSettings settings = settingsFor(in, out);
    settings.clean = false;
    settings.outputExtension = ".png";

    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_a-7.jpg", "Phone_a.png"}));
    EXPECT_EQ(port.calls(),
              (std::vector<std::string>{"status:图片：a.png 正在执行转换", done(out, 1, 1), "enabled:1"}));
}

TEST(RunPhoneConversion, LeaveOutFlagSkipsMainAndColourPicturesAnywhereInThePath) {
    TempFolder in, out;
    fs::create_directory(in.path() / "主图");
    for (const char* name : {"03-主图.png", "07-颜色图.png", "主图/12.png", "12.png"}) {
        writePicture(gradient(10, 10), in.file(name));
    }
    PhoneJobSettings settings = settingsFor(in, out);
    settings.leaveOutMainAndColour = true;
    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_12.jpg"}));

    settings.leaveOutMainAndColour = false;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_12.jpg", "Phone_03-主图.jpg", "Phone_07-颜色图.jpg"}));
}

TEST(RunPhoneConversion, WrongWidthOrHeightEndsAfterTheClean) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "960"}, {"abc", "960"}, {"-", "960"}, {"480", ""}, {"480", "9 6"}, {"480", "-1"}, {"480", "-960"},
    };
    for (const auto& [width, height] : cases) {
        SCOPED_TRACE(std::string(width) + " / " + height);
        TempFolder in, out;
        writePicture(gradient(10, 10), in.file("a.png"));
        writeText(out.file("Phone_old.jpg"), "old");
        PhoneJobSettings settings = settingsFor(in, out);
        settings.widthText = width;
        settings.heightText = height;
        RecordingPort port;
        ShowConversionEnding(RunPhoneConversion(settings, port), port);
        EXPECT_TRUE(namesIn(out.path()).empty());
        EXPECT_EQ(port.calls(), (std::vector<std::string>{"status:您输入的宽度或者高度有误，请检查！", "enabled:1"}));
    }
}

TEST(RunPhoneConversion, FilesThatFailArePassedOverAndTheJobEnds) {
    TempFolder in, out;
    writeText(in.file("notes.txt"), "no picture");
    fs::create_symlink(in.file("gone.png"), in.file("dangling.png")); // listed, but no longer exists
    writePicture(gradient(10, 10), in.file("a.png"));
    PhoneJobSettings settings = settingsFor(in, out);

    settings.widthText = "0"; // every picture fails at its canvas
    RecordingPort zeroWidth;
    ShowConversionEnding(RunPhoneConversion(settings, zeroWidth), zeroWidth);
    EXPECT_TRUE(namesIn(out.path()).empty());
    EXPECT_EQ(zeroWidth.calls().size(), 4u); // two files attempted, completion, button
    EXPECT_EQ(zeroWidth.calls()[2], done(out, 0, 3));

    settings.widthText = "10";
    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settings, port), port);
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_a.jpg"}));
    EXPECT_EQ(port.calls().back(), "enabled:1");
    EXPECT_EQ(port.calls()[port.calls().size() - 2], done(out, 1, 2));
}

// Files of this process can grow to `bytes` at most while it lives, as on a nearly full disk: a longer write
// fails with "File too large" instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(RunPhoneConversion, FailedWriteLeavesNoPartAndIsCountedAtTheEnd) {
    TempFolder in, out;
    writePicture((vips::VImage::black(10, 10) + 128).cast(VIPS_FORMAT_UCHAR), in.file("small.png")); // flat
    writePicture(vips::VImage::gaussnoise(400, 1200).cast(VIPS_FORMAT_UCHAR), in.file("large.png")); // too big
    writeText(out.file("Phone_large-1.jpg.part"), "left by a killed job"); // cleaned like any phone picture
    PhoneJobSettings settings = settingsFor(in, out);
    settings.widthText = "400";
    settings.heightText = "400";

    RecordingPort port;
    {
        const FileSizeLimit nearlyFull(64000);
        ShowConversionEnding(RunPhoneConversion(settings, port), port);
    }
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_small.jpg"}));
    const std::vector<std::string> calls = port.calls();
    const auto failure = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("status:图片：large.png 正在执行转换，写入失败：");
    });
    ASSERT_NE(failure, calls.end());
    EXPECT_GT(failure->size(), std::string("status:图片：large.png 正在执行转换，写入失败：").size()); // the reason
    const std::string counted = done(out, 1, 1);
    EXPECT_EQ(calls[calls.size() - 2],
              counted.substr(0, counted.size() - std::string("）").size()) + "，写入失败 1 张）");
    EXPECT_EQ(calls.back(), "enabled:1");
}

TEST(RunPhoneConversion, EmptyTreeEndsAtOnce) {
    TempFolder in, out;
    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settingsFor(in, out), port), port);
    EXPECT_EQ(port.calls(), (std::vector<std::string>{done(out, 0, 0), "enabled:1"}));
}

TEST(RunPhoneConversion, RunsOnTheCallingThreadAndEndsQuietlyWhenTheWindowIsGone) {
    TempFolder in, out;
    writePicture(gradient(10, 10), in.file("a.png"));
    RecordingPort port;
    ShowConversionEnding(RunPhoneConversion(settingsFor(in, out), port), port);
    EXPECT_EQ(port.calls().back(), "enabled:1");
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Phone_a.jpg"}));

    fs::remove(out.file("Phone_a.jpg"));
    ClosedPort closed;
    EXPECT_NO_THROW(ShowConversionEnding(RunPhoneConversion(settingsFor(in, out), closed), closed));
}
