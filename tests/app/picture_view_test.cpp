// The picture view driven through its real widgets: its tiles, choosing, filter, sort, the download of the chosen
// pictures, the groups of similar pictures and its memory.
#include "form_fixture.h"
#include "job_threads.h"
#include "picture_grid_model.h"
#include "picture_view.h"
#include "similar_pictures.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

using namespace vorla;

namespace {

// A picture of its own for each seed: shapes of random colours on a random background, with a plain border when
// asked.
QImage drawnPicture(quint32 seed, QSize size, int border = 0) {
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect inside = image.rect().adjusted(border, border, -border, -border);
    painter.fillRect(inside, QColor::fromRgb(random.generate() | 0xff000000));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xff000000));
        const double x = random.bounded(0.8);
        const double y = random.bounded(0.8);
        const QRectF shape(inside.left() + x * inside.width(), inside.top() + y * inside.height(),
                           (0.1 + random.bounded(0.4)) * inside.width(), (0.1 + random.bounded(0.4)) * inside.height());
        if (i % 2)
            painter.drawEllipse(shape);
        else
            painter.drawRect(shape);
    }
    return image;
}

std::string encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

// Pictures served from memory by address; every other address fails.
class PictureServer : public PictureFetcher {
public:
    using Pictures = std::shared_ptr<std::map<std::string, std::string>>;
    explicit PictureServer(Pictures pictures) : m_pictures(std::move(pictures)) {}
    HttpResult get(const std::string& address, BodySink& sink) override {
        const auto found = m_pictures->find(address);
        if (found == m_pictures->end())
            return fail(HttpFailure{HttpFailure::Kind::Http, 404, "not found"});
        sink.write(found->second);
        return {};
    }

private:
    Pictures m_pictures;
};

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

class PictureViewTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form->setPictureFetcherFactory([p = pictures] { return std::make_unique<PictureServer>(p); });
        form->DownLstCheckBox->setChecked(false);
        enterWorkPage();
    }
    void TearDown() override {
        FormTest::TearDown();
        EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    }
    void list(PictureKind kind, const std::string& address, std::string bytes) {
        (*pictures)[address] = std::move(bytes);
        form->pictureList().appendIfNew(kind, address);
    }
    PictureView* openView() {
        key(form->TBURLEdit, Qt::Key_F2);
        PictureView* view = form->pictureView();
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The grid's tiles in their shown order, as "number kind".
    static std::vector<int> shownNumbers(PictureView* view) {
        std::vector<int> numbers;
        for (int row = 0; row < view->Grid->model()->rowCount(); ++row)
            numbers.push_back(view->Grid->model()->index(row, 0).data(PictureGridModel::NumberRole).toInt());
        return numbers;
    }
    static void clickCheckBox(PictureView* view, int shownRow) {
        const QRect tile = view->Grid->visualRect(view->Grid->model()->index(shownRow, 0));
        const QPoint at = tile.topLeft() + QPoint(11 + 12, 8 + 12); // the box sits in the picture's corner
        QWidget* viewport = view->Grid->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &click);
        }
    }
    std::vector<std::string> downloadedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(program.file("DPicture")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    PictureServer::Pictures pictures = std::make_shared<std::map<std::string, std::string>>();
};

// Two pictures chosen of twelve by their check boxes: the main window's download fetches exactly those two, named as
// a download of the whole list names them; the others keep "-".
TEST_F(PictureViewTest, DownloadsOnlyTheChosenPicturesNamedAsEver) {
    for (int i = 1; i <= 12; ++i)
        list(i <= 4 ? PictureKind::MainPicture : PictureKind::DescriptionPicture,
             "https://p.example.com/" + std::to_string(i) + ".png",
             encoded(drawnPicture(i, QSize(200 + i * 10, 300)), "PNG"));
    PictureView* view = openView();
    ASSERT_TRUE(waitUntil([&] { return view->thumbnailsKnown() == 12; }));
    const QModelIndex third = view->Grid->model()->index(2, 0);
    EXPECT_EQ(third.data(PictureGridModel::PixelsRole).toSize(), QSize(230, 300));
    EXPECT_EQ(third.data(PictureGridModel::BytesRole).toLongLong(),
              static_cast<qint64>((*pictures)["https://p.example.com/3.png"].size()));
    EXPECT_FALSE(view->DownloadChosenButton->isEnabled()) << "nothing chosen yet";
    clickCheckBox(view, 2);
    clickCheckBox(view, 7);
    clickCheckBox(view, 5);
    clickCheckBox(view, 5); // a second click takes it out again
    EXPECT_EQ(view->ChosenLabel->text(), QString::fromUtf8("已选 2 张 / 共 12 张"));
    view->DownloadChosenButton->click();
    EXPECT_FALSE(view->DownloadChosenButton->isEnabled()) << "the download runs";
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"03-主图.png", "08.png"}));
    EXPECT_EQ(program.read("DPicture/08.png"), (*pictures)["https://p.example.com/8.png"]);
    EXPECT_EQ(statusMessage(), "图片下载完毕！");
    const std::vector<PictureRow>& rows = form->pictureList().list().rows();
    EXPECT_EQ(rows[2].status, kStatusSaved);
    EXPECT_EQ(rows[0].status, kStatusPending);
    // A saved picture can be dragged out of the view as its file; one not saved cannot.
    QAbstractItemModel* grid = view->Grid->model();
    EXPECT_TRUE(grid->flags(grid->index(2, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(grid->flags(grid->index(0, 0)) & Qt::ItemIsDragEnabled);
    std::unique_ptr<QMimeData> dragged(grid->mimeData({grid->index(2, 0)}));
    ASSERT_EQ(dragged->urls().size(), 1);
    EXPECT_EQ(dragged->urls()[0].toLocalFile().toStdString(), program.file("DPicture/03-主图.png"));
}

// Ctrl+A chooses all that is shown, the filter shows one kind, "全选此类" adds that kind, the sort puts the largest
// first; tiles come as the list fills.
TEST_F(PictureViewTest, FilterSortAndChooseByKind) {
    PictureView* view = openView();
    list(PictureKind::DescriptionPicture, "https://p.example.com/1.png", encoded(drawnPicture(1, {100, 100}), "PNG"));
    list(PictureKind::MainPicture, "https://p.example.com/2.png", encoded(drawnPicture(2, {400, 400}), "PNG"));
    list(PictureKind::MainPicture, "https://p.example.com/3.png", encoded(drawnPicture(3, {200, 200}), "PNG"));
    list(PictureKind::ColourPicture, "https://p.example.com/4.png", encoded(drawnPicture(4, {300, 300}), "PNG"));
    form->pictureList().appendIfNew(PictureKind::DescriptionPicture, "https://p.example.com/gone.png");
    ASSERT_TRUE(waitUntil([&] { return view->thumbnailsKnown() == 5; }));
    EXPECT_EQ(shownNumbers(view), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(view->Grid->model()->index(4, 0).data(PictureGridModel::FailedRole).toBool());

    view->SortBox->setCurrentIndex(2); // by pixels
    EXPECT_EQ(shownNumbers(view), (std::vector<int>{2, 4, 3, 1, 5}));
    view->KindFilterBox->setCurrentIndex(1); // main pictures
    EXPECT_EQ(shownNumbers(view), (std::vector<int>{2, 3}));
    view->selectKind();
    EXPECT_EQ(view->chosenRows().size(), 2u);
    view->KindFilterBox->setCurrentIndex(0);
    view->Grid->setFocus();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(view->Grid, &all);
    EXPECT_EQ(view->chosenRows().size(), 5u);
    EXPECT_EQ(view->ChosenLabel->text(), QString::fromUtf8("已选 5 张 / 共 5 张"));
}

// A generated set of distinct pictures, each also at half its size, with a white border and as a lower-quality JPEG:
// every picture's variants form one group, and no two different pictures share one.
TEST(SimilarPictures, GroupsEveryVariantAndNoDifferentPictures) {
    constexpr int kPictures = 15;
    std::vector<PictureSignature> signatures;
    std::vector<int> source;
    for (int i = 0; i < kPictures; ++i) {
        const QImage original = drawnPicture(100 + i, {480, 360});
        QImage jpeg;
        jpeg.loadFromData(QByteArray::fromStdString(encoded(original, "JPEG", 60)));
        QImage bordered(560, 440, QImage::Format_RGB32);
        bordered.fill(Qt::white);
        QPainter(&bordered).drawImage(40, 40, original);
        for (const QImage& variant :
             {original, original.scaled(240, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), bordered, jpeg}) {
            signatures.push_back(
                SignatureOf(ThumbnailLoader::fromBytes(QByteArray::fromStdString(encoded(variant, "PNG"))).image));
            source.push_back(i);
        }
    }
    const std::vector<int> groups = GroupSimilar(signatures);
    for (std::size_t a = 0; a < groups.size(); ++a) {
        for (std::size_t b = a + 1; b < groups.size(); ++b) {
            if (source[a] == source[b])
                EXPECT_TRUE(groups[a] >= 0 && groups[a] == groups[b]) << "variants " << a << " and " << b;
            else
                EXPECT_TRUE(groups[a] < 0 || groups[a] != groups[b]) << "different pictures " << a << " and " << b;
        }
    }
}

// With grouping on, only the similar pictures are shown, group by group; one click keeps the largest of each group in
// the list, and nothing leaves the list before it.
TEST_F(PictureViewTest, KeepsOnlyTheLargestOfEachGroupOnTheClick) {
    list(PictureKind::MainPicture, "https://p.example.com/a-small.png", encoded(drawnPicture(7, {240, 180}), "PNG"));
    list(PictureKind::MainPicture, "https://p.example.com/b.png", encoded(drawnPicture(8, {480, 360}), "PNG"));
    list(PictureKind::DescriptionPicture, "https://p.example.com/a-large.png",
         encoded(drawnPicture(7, {480, 360}), "PNG"));
    list(PictureKind::DescriptionPicture, "https://p.example.com/alone.png",
         encoded(drawnPicture(9, {480, 360}), "PNG"));
    list(PictureKind::DescriptionPicture, "https://p.example.com/b.jpg",
         encoded(drawnPicture(8, {480, 360}), "JPEG", 60));
    PictureView* view = openView();
    ASSERT_TRUE(waitUntil([&] { return view->thumbnailsKnown() == 5; }));
    view->GroupSimilarCheckBox->setChecked(true);
    EXPECT_EQ(shownNumbers(view), (std::vector<int>{3, 1, 2, 5})) << "two groups, the largest of each first";
    EXPECT_EQ(form->pictureList().list().count(), 5);
    view->KeepLargestButton->click();
    std::vector<std::string> left;
    for (const PictureRow& row : form->pictureList().list().rows())
        left.push_back(row.address);
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1], "https://p.example.com/a-large.png");
    EXPECT_EQ(left[2], "https://p.example.com/alone.png") << "a picture like no other stays";
    EXPECT_TRUE(left[0] == "https://p.example.com/b.png" || left[0] == "https://p.example.com/b.jpg");
}

// The picture view over 200 pictures of 1200 × 1200 stays well within 150 MB more than the window without it.
TEST_F(PictureViewTest, TwoHundredPicturesStayWithinTheirMemory) {
    constexpr int kPictures = 200;
    for (int i = 0; i < kPictures; ++i)
        list(PictureKind::DescriptionPicture, "https://p.example.com/" + std::to_string(i) + ".jpg",
             encoded(drawnPicture(i, {1200, 1200}), "JPEG", 85));
    form->pictureList().flush();
    QApplication::processEvents();
    const long before = residentKilobytes();
    PictureView* view = openView();
    ASSERT_TRUE(waitUntil([&] { return view->thumbnailsKnown() == kPictures; }, 60000));
    view->resize(1200, 900);
    view->Grid->viewport()->repaint();
    QApplication::processEvents();
    const long grown = residentKilobytes() - before;
    std::cout << "[ memory   ] picture view with " << kPictures << " pictures: +" << grown / 1024 << " MB\n";
    EXPECT_LT(grown, 150 * 1024);
}

} // namespace
