#include "fault_server.h"
#include "form_fixture.h"
#include "job_threads.h"
#include "test_server.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QMessageBox>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>

#include <unistd.h>

using namespace vorla;

namespace {

// Closes the next modal box that opens and keeps its text.
void answerNextBox(QString* text) {
    QTimer::singleShot(20, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        } else {
            answerNextBox(text);
        }
    });
}

// Pictures served from memory; an address ending in "/hold" waits until released.
class FakeFetcher : public PictureFetcher {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        bool reached = false;
    };
    explicit FakeFetcher(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    HttpResult get(const std::string& address, BodySink& sink) override {
        if (address.ends_with("/hold")) {
            std::unique_lock lock(m_gate->mutex);
            m_gate->reached = true;
            m_gate->changed.notify_all();
            m_gate->changed.wait(lock, [&] { return m_gate->open; });
        }
        if (address.find("missing") != std::string::npos)
            return fail(HttpFailure{HttpFailure::Kind::Http, 404, "not found"});
        sink.write("picture of " + address);
        return {};
    }

private:
    std::shared_ptr<Gate> m_gate;
};

class WindowJobsTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        gate = std::make_shared<FakeFetcher::Gate>();
        form->setPictureFetcherFactory([g = gate] { return std::make_unique<FakeFetcher>(g); });
        form->DownLstCheckBox->setChecked(false); // no file manager in tests
        enterWorkPage();
    }
    void TearDown() override {
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->changed.notify_all();
        FormTest::TearDown();
        EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    }
    std::shared_ptr<FakeFetcher::Gate> gate;
};

} // namespace

TEST_F(WindowJobsTest, ClipboardPickUp) {
    struct Case {
        const char* clipboard;
        const char* box;
    } cases[] = {
        {"http://item.taobao.com/item.htm?id=1", "https://item.taobao.com/item.htm?id=1"},
        {"https://detail.tmall.com/item.htm?id=2", "https://detail.tmall.com/item.htm?id=2"},
        {"http://item.jd.com/3.html", "http://item.jd.com/3.html"},
        {"just some words", "http://item.jd.com/3.html"},
    };
    for (const Case& c : cases) {
        form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
        form->pictureList().flush();
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        form->TBURLEditMouseEnter();
        EXPECT_EQ(form->TBURLEdit->text().toStdString(), c.box) << c.clipboard;
        const bool picked = std::string(c.clipboard) != "just some words";
        EXPECT_EQ(form->pictureList().list().count(), picked ? 0 : 1) << c.clipboard;
        if (picked) {
            EXPECT_EQ(statusMessage(), "已检测到有效的地址，系统会智能过滤相同图片");
        }
        form->pictureList().clear();
    }
}

TEST_F(WindowJobsTest, TheSameClipboardTextTwiceClearsTheListOnce) {
    QApplication::clipboard()->setText("https://item.jd.com/1.html");
    form->TBURLEditMouseEnter();
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    form->Dovrik("其他");
    form->TBURLEditMouseEnter();
    EXPECT_EQ(form->pictureList().list().count(), 1);
    EXPECT_EQ(statusMessage(), "其他");
}

// A clipboard address longer than the usual limit of a line edit is taken whole, so the next pointer entry sees
// the same text and leaves the list alone.
TEST_F(WindowJobsTest, AVeryLongClipboardAddressIsKeptWhole) {
    const std::string address = "https://item.taobao.com/item.htm?id=1&x=" + std::string(40000, 'a');
    QApplication::clipboard()->setText(QString::fromStdString(address));
    form->TBURLEditMouseEnter();
    EXPECT_EQ(form->TBURLEdit->text().toStdString(), address);
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    form->TBURLEditMouseEnter();
    EXPECT_EQ(form->pictureList().list().count(), 1);
}

// Enter in the address box extracts like the button, and not while an extraction runs.
TEST_F(WindowJobsTest, EnterInTheAddressBoxExtracts) {
    form->TBURLEdit->setText("ftp://item.jd.com/1.html");
    key(form->TBURLEdit, Qt::Key_Return);
    EXPECT_EQ(statusMessage(), "网址不正确。请输入并确认您要提取的网址！");
    form->Dovrik("其他");
    form->OKSpeedButton->setEnabled(false); // an extraction runs
    key(form->TBURLEdit, Qt::Key_Return);
    EXPECT_EQ(statusMessage(), "其他");
}

TEST_F(WindowJobsTest, ExtractButtonRefusesWhatItCannotExtract) {
    form->TBURLEdit->setText("HTTPS://item.jd.com/1.html");
    form->OKSpeedButtonClick();
    EXPECT_EQ(statusMessage(), "网址不正确。请输入并确认您要提取的网址！");
    EXPECT_EQ(form->siteCode(), 0);

    QString shown;
    answerNextBox(&shown);
    form->TBURLEdit->setText("https://www.example.com/item/1.html");
    form->OKSpeedButtonClick();
    EXPECT_EQ(shown, QString::fromUtf8("无法识别的网址，请检查并重新输入网址！\n网址应为  宝贝（产品）详情页地址！"));
    EXPECT_EQ(form->siteCode(), -1);
}

TEST_F(WindowJobsTest, ConversionThroughTheWindow) {
    std::filesystem::create_directories(program.file("in/sub"));
    std::filesystem::create_directory(program.file("out"));
    QImage picture(100, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(program.file("in/sub/a.png"))));
    form->TagDirLabeledEdit->setText(QString::fromStdString(program.file("in")));
    form->OutLabeledEdit->setText(QString::fromStdString(program.file("out")));
    form->PhoneWComboBox->setEditText("50");
    form->PicHeightEdit->setText("100");
    form->PhoneSpeedButtonClick();
    EXPECT_FALSE(form->PhoneSpeedButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form->PhoneSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片已转换完毕！输出目录为：" + program.file("out") + "（已转换 1 张，跳过 0 张）");
    EXPECT_TRUE(std::filesystem::exists(program.file("out/Phone_a-1.jpg")));
    EXPECT_TRUE(std::filesystem::exists(program.file("out/Phone_a-2.jpg"))); // 50 x 150 cut at 100
    EXPECT_FALSE(std::filesystem::exists(program.file("out/Phone_a-3.jpg")));
}

// An SVG whose rendering fails (here at the renderer's limit of referenced elements, reached by nesting) is a
// picture that cannot be converted: it is passed over, not reported as an output that could not be written.
TEST_F(WindowJobsTest, AnSvgThatFailsToRenderIsPassedOverNotAWriteFailure) {
    std::filesystem::create_directory(program.file("in"));
    std::filesystem::create_directory(program.file("out"));
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                      R"(width="300" height="300"><defs><rect id="l0" width="1" height="1"/>)";
    for (int level = 1; level < 7; ++level) {
        svg += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        svg += "</g>";
    }
    svg += R"(</defs><use xlink:href="#l6"/></svg>)";
    program.write("in/nested.svg", svg);
    form->TagDirLabeledEdit->setText(QString::fromStdString(program.file("in")));
    form->OutLabeledEdit->setText(QString::fromStdString(program.file("out")));
    form->PhoneSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->PhoneSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片已转换完毕！输出目录为：" + program.file("out") + "（已转换 0 张，跳过 1 张）");
    EXPECT_TRUE(std::filesystem::is_empty(program.file("out"))) << "nothing left of the output";
}

TEST_F(WindowJobsTest, ClosingTheWindowStopsTheConversionAfterThePicturesInHand) {
    std::filesystem::create_directory(program.file("in"));
    std::filesystem::create_directory(program.file("out"));
    QImage picture(1200, 4000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    constexpr int kPictures = 20;
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(picture.save(QString::fromStdString(program.file("in/p" + std::to_string(i) + ".jpg"))));
    form->TagDirLabeledEdit->setText(QString::fromStdString(program.file("in")));
    form->OutLabeledEdit->setText(QString::fromStdString(program.file("out")));
    form->PhoneWComboBox->setEditText("600");
    form->PicHeightEdit->setText("500");
    form->PhoneSpeedButtonClick();
    form->close();
    form.reset();
    EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(program.file("out"))) {
        ++written;
        QImage strip(QString::fromStdString(entry.path().string()));
        EXPECT_EQ(strip.size(), QSize(600, 500)) << entry.path() << ": every strip written is whole";
    }
    EXPECT_LT(written, kPictures * 4) << "no picture started after the window closed";
}

TEST_F(WindowJobsTest, ConversionRefusesAMissingFolder) {
    form->TagDirLabeledEdit->setText(QString::fromStdString(" " + program.file("none") + " "));
    form->PhoneSpeedButtonClick();
    EXPECT_EQ(statusMessage(), "目标文件夹：" + program.file("none") + " 不存在");
    EXPECT_TRUE(form->PhoneSpeedButton->isEnabled());
}

TEST_F(WindowJobsTest, DownloadThroughTheWindowMarksEveryRow) {
    PictureListModel& list = form->pictureList();
    list.appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    list.appendIfNew(PictureKind::ColourPicture, "https://p.example.com/b.png");
    list.appendIfNew(PictureKind::ProductVideo, "https://v.example.com/c.mp4");
    list.appendIfNew(PictureKind::DescriptionPicture, "https://p.example.com/missing.jpg");
    form->DownSpeedButtonClick();
    EXPECT_FALSE(form->DownSpeedButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片下载完毕！（1 张失败）");
    std::vector<std::string> marks;
    for (const PictureRow& row : list.list().rows())
        marks.push_back(row.status);
    EXPECT_EQ(marks, (std::vector<std::string>{"√", "√", "...", "×"}));
    EXPECT_EQ(program.read("DPicture/1-主图.jpg"), "picture of https://p.example.com/a.jpg");
    EXPECT_TRUE(std::filesystem::exists(program.file("DPicture/2-颜色图.png")));
    EXPECT_EQ(list.data(list.index(1, 2), Qt::DisplayRole).toString(), QString::fromUtf8("√"));
    // The pointer on a "×" tells why; a "√" has no such text.
    EXPECT_EQ(list.data(list.index(3, 2), Qt::ToolTipRole).toString(), QString::fromUtf8("下载失败：HTTP 404"));
    EXPECT_FALSE(list.data(list.index(0, 2), Qt::ToolTipRole).isValid());
}

// With "下载视频" ticked the video row is saved as its file and marked like a picture; unticked (the default) it is
// passed over with "...".
TEST_F(WindowJobsTest, TheVideoOptionSavesTheVideoRow) {
    EXPECT_FALSE(form->DownloadVideoCheckBox->isChecked());
    PictureListModel& list = form->pictureList();
    list.appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    list.appendIfNew(PictureKind::ProductVideo, "https://v.example.com/c.mp4");
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        form->DownloadVideoCheckBox->setChecked(ticked);
        form->DownSpeedButtonClick();
        ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
        EXPECT_EQ(list.rowAt(1)->status, ticked ? kStatusSaved : kStatusVideo);
        EXPECT_EQ(std::filesystem::exists(program.file("DPicture/2-视频.mp4")), ticked);
    }
    EXPECT_EQ(program.read("DPicture/2-视频.mp4"), "picture of https://v.example.com/c.mp4");
    reopen();
    EXPECT_TRUE(form->DownloadVideoCheckBox->isChecked()) << "the setting is kept";
}

// A download folder the pictures cannot go into marks every row "×" with the system's reason: a DPicture that
// is a link to a file (the file stays as it was), or a read-only DPicture (not for root, whom nothing stops).
TEST_F(WindowJobsTest, ADownloadFolderThatCannotBeWrittenSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* reason;
    };
    const Case cases[] = {
        {"link to a file",
         [&] {
             program.write("notes.txt", "mine");
             std::filesystem::create_symlink(program.file("notes.txt"), program.file("DPicture"));
         },
         "Not a directory"},
        {"read-only folder",
         [&] {
             std::filesystem::create_directory(program.file("DPicture"));
             std::filesystem::permissions(program.file("DPicture"), std::filesystem::perms(0555));
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "read-only folder" && ::geteuid() == 0)
            continue;
        std::filesystem::permissions(program.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(program.file("DPicture"));
        c.prepare();
        PictureListModel& list = form->pictureList();
        list.clear();
        list.appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
        list.appendIfNew(PictureKind::DescriptionPicture, "https://p.example.com/b.jpg");
        form->DownSpeedButtonClick();
        ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
        EXPECT_EQ(statusMessage(), "图片下载完毕！（2 张失败）");
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(list.rowAt(row)->status, kStatusFailed);
            const QString hover = list.data(list.index(row, 2), Qt::ToolTipRole).toString();
            EXPECT_TRUE(hover.startsWith(QString::fromUtf8("下载失败："))) << hover.toStdString();
            EXPECT_TRUE(hover.contains(c.reason)) << hover.toStdString();
        }
        std::filesystem::permissions(program.file("DPicture"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    EXPECT_EQ(program.read("notes.txt"), "mine");
}

// The download button on a list of 100,000 rows sets every mark back to "-" and starts the job without holding
// the event loop: each row's mark is found by its id in a few steps, not by a walk through the list.
TEST_F(WindowJobsTest, DownloadClickOnAHundredThousandRowsKeepsTheWindowAnswering) {
    constexpr int kRows = 100000;
    PictureListModel& list = form->pictureList();
    list.appendRow(PictureKind::MainPicture, "https://p.example.com/hold"); // the job waits on its first row
    for (int i = 1; i < kRows; ++i)
        list.appendRow(PictureKind::DescriptionPicture, "https://p.example.com/" + std::to_string(i) + ".jpg");
    list.flush();
    for (int index : {1, kRows / 2, kRows - 1})
        list.setStatus(list.rowAt(index)->id, kStatusSaved);

    QElapsedTimer clock;
    clock.start();
    form->DownSpeedButton->click();
    const qint64 took = clock.elapsed();
    std::cout << "[ pause    ] download click on " << kRows << " rows: " << took << " ms\n";
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 kLimit = 1000; // the sanitizer build runs several times slower; a walk per row takes seconds
#else
    constexpr qint64 kLimit = 200;
#endif
    EXPECT_LT(took, kLimit) << "the event loop stood still for " << took << " ms";
    EXPECT_FALSE(form->DownSpeedButton->isEnabled());
    for (int index : {1, kRows / 2, kRows - 1})
        EXPECT_EQ(list.rowAt(index)->status, kStatusPending) << index;
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(gate->mutex);
        return gate->reached;
    }));
}

TEST_F(WindowJobsTest, ANewExtractionLeavesTheButtonOfARunningDownloadOff) {
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/hold");
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(gate->mutex);
        return gate->reached;
    }));
    test::TestServer pages(test::TestServer::Scheme::Https); // answers 400: the extraction ends at once
    pages.serveStatus("/1.html", 400, "bad request");
    form->setTransport(pages.transport({"item.jd.com"}));
    form->TBURLEdit->setText("https://item.jd.com/1.html");
    form->OKSpeedButtonClick();
    EXPECT_EQ(form->siteCode(), 6);
    EXPECT_EQ(form->pictureList().list().count(), 0);
    EXPECT_FALSE(form->DownSpeedButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }));
    EXPECT_FALSE(form->DownSpeedButton->isEnabled()) << "the extraction's end leaves it to the download";
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片下载完毕！");
}

// A download in which every picture fails tells each row's reason on its "×": the HTTP status, an empty reply, a
// connection cut off.
TEST_F(WindowJobsTest, EveryFailedRowTellsWhy) {
    test::FaultServer server;
    server.on("/empty.jpg", test::FaultServer::ok(""));
    server.on("/cut.jpg", test::FaultServer::resetAfter(std::string(5000, 'p'), 100));
    form->setPictureFetcherFactory(nullptr); // real requests, to the local server
    form->setTransport(server.transport({"p.example.com"}));
    PictureListModel& list = form->pictureList();
    for (const char* name : {"missing.jpg", "empty.jpg", "cut.jpg"})
        list.appendIfNew(PictureKind::DescriptionPicture, std::string("http://p.example.com/") + name);
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片下载完毕！（3 张失败）");
    const auto hover = [&](int row) { return list.data(list.index(row, 2), Qt::ToolTipRole).toString().toStdString(); };
    EXPECT_EQ(hover(0), "下载失败：HTTP 404");
    EXPECT_EQ(hover(1), "下载失败：网站回答为空");
    EXPECT_TRUE(hover(2).starts_with("下载失败：网络错误（")) << hover(2);
}

// Rows that leave the list while a download waits on its fourth picture are not downloaded, and the end text says
// so and why: a new extraction emptied the list, or the user deleted a row.
TEST_F(WindowJobsTest, TheEndTextCountsRowsThatLeftTheList) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* ending;
    };
    test::TestServer pages(test::TestServer::Scheme::Https); // answers 400: the extraction ends at once
    pages.serveStatus("/1.html", 400, "bad request");
    form->setTransport(pages.transport({"item.jd.com"}));
    const Case cases[] = {
        {"new extraction",
         [&] {
             form->TBURLEdit->setText("https://item.jd.com/1.html");
             form->OKSpeedButtonClick();
             ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); })); // its ending comes first
         },
         "图片下载完毕！（8 张未下载：列表已清空）"},
        {"row deleted",
         [&] {
             form->PicListView->setCurrentIndex(form->pictureList().index(6, 0));
             form->N3Click();
         },
         "图片下载完毕！（1 张未下载：已从列表删除）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->pictureList().clear();
        for (int i = 1; i <= 12; ++i)
            form->pictureList().appendIfNew(PictureKind::MainPicture,
                                            "https://p.example.com/" + std::to_string(i) + (i == 4 ? "/hold" : ".jpg"));
        form->pictureList().flush();
        {
            std::lock_guard lock(gate->mutex);
            gate->open = false;
            gate->reached = false;
        }
        form->DownSpeedButtonClick();
        ASSERT_TRUE(waitUntil([&] {
            std::lock_guard lock(gate->mutex);
            return gate->reached;
        }));
        c.change();
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->changed.notify_all();
        ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled() && form->OKSpeedButton->isEnabled(); }));
        EXPECT_EQ(statusMessage(), c.ending);
    }
}

TEST_F(WindowJobsTest, ClosingTheWindowWhileADownloadRuns) {
    for (int i = 0; i < 20; ++i)
        form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/" + std::to_string(i));
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/hold");
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/after.jpg");
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(gate->mutex);
        return gate->reached;
    }));
    form->close();
    form.reset(); // the job still holds its port
    EXPECT_GE(jobThreadsRunning(), 1);
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(program.file("DPicture/22-主图.jpg"))) << "the job ended at its next call";
}

TEST_F(WindowJobsTest, ListCommandsActOnTheSelectedRow) {
    PictureListModel& list = form->pictureList();
    for (int i = 1; i <= 4; ++i)
        list.appendIfNew(PictureKind::MainPicture, "https://p.example.com/" + std::to_string(i) + ".jpg");
    list.flush();
    form->N3Click(); // nothing selected: nothing happens
    EXPECT_EQ(list.list().count(), 4);
    form->PicListView->setCurrentIndex(list.index(2, 0));
    form->N1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://p.example.com/3.jpg");
    EXPECT_EQ(statusMessage(), "地址已复制！ https://p.example.com/3.jpg");
    form->N3Click();
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.data(list.index(2, 0), Qt::DisplayRole).toString(), "4");
}

// Receives the addresses the desktop is asked to open.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Addresses with characters a strict reading refuses still open; an address the desktop cannot open is reported.
TEST_F(WindowJobsTest, OpenAddressTakesOddCharactersAndReportsFailure) {
    PictureListModel& list = form->pictureList();
    const std::string odd = "https://img.alicdn.com/a b|{c}^\"d\\e%.jpg";
    list.appendIfNew(PictureKind::DescriptionPicture, odd);
    list.flush();
    form->PicListView->setCurrentIndex(list.index(0, 0));
    AddressCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    form->N2Click();
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened[0].isValid());
    EXPECT_EQ(catcher.opened[0].host(), "img.alicdn.com");
    EXPECT_EQ(catcher.opened[0].path(), QString::fromStdString("/a b|{c}^\"d\\e%.jpg"));

    // A double click on the empty part of the list opens the selected row too.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QWidget* viewport = form->PicListView->viewport();
    const QPoint below(20, viewport->height() - 5);
    ASSERT_FALSE(form->PicListView->indexAt(below).isValid());
    QMouseEvent twice(QEvent::MouseButtonDblClick, below, viewport->mapToGlobal(below), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.opened.size(), 2);

    // An address the desktop cannot open (nothing on the offscreen platform opens one) is reported.
    const std::string local = "https://127.0.0.1:9/x.jpg";
    list.appendIfNew(PictureKind::DescriptionPicture, local);
    list.flush();
    form->PicListView->setCurrentIndex(list.index(1, 0));
    form->N2Click();
    EXPECT_EQ(statusMessage(), "无法打开网址：" + local);
}

TEST_F(WindowJobsTest, WidthFieldRulesAndDigitFilter) {
    form->PhoneWComboBox->setCurrentIndex(3); // the user picks "800"
    form->PhoneWComboBox->activated(3);
    EXPECT_EQ(form->PicHeightEdit->text(), "800");
    EXPECT_EQ(form->ImageTrackBar->value(), 100);
    QLineEdit* width = form->PhoneWComboBox->lineEdit();
    width->clear();
    type(width, "25a0");
    EXPECT_EQ(width->text(), "250");
    type(width, "0");
    EXPECT_EQ(width->text(), "480") << "2500 is above the bound";
    form->SnapLabeledEdit->clear();
    type(form->SnapLabeledEdit, "7-1x0");
    EXPECT_EQ(form->SnapLabeledEdit->text(), "710");
}

// The usage request is a job like the others: closing the window does not wait for it, the program's end does.
TEST_F(FormTest, TheProgramsEndWaitsForAUsageRequestThatStalls) {
    auto server = std::make_unique<test::FaultServer>();
    server->on("/usage", test::FaultServer::stallAfter("never complete", 3));
    form->setTransport(server->transport({"share.example.com"}));
    form->setUsageAddress("http://share.example.com/usage");
    enterWorkPage();
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1; }));
    form->close();
    form.reset();
    EXPECT_EQ(jobThreadsRunning(), 1);
    EXPECT_FALSE(waitForJobThreads(std::chrono::milliseconds(300))) << "the stalled request is still counted";
    server.reset(); // its connection closes: the request fails and its job ends
    EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    EXPECT_EQ(jobThreadsRunning(), 0);
}

#include "window_jobs_test.moc"
