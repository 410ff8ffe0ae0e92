#include "picture_list_model.h"

#include <QApplication>
#include <QBrush>
#include <QElapsedTimer>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace vorla;

TEST(PictureListModel, RowsArriveInBatchesAndOtherChangesShowWaitingRowsFirst) {
    PictureListModel model;
    int insertions = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(model.appendIfNew(PictureKind::MainPicture, "https://p.example.com/" + std::to_string(i)));
    EXPECT_FALSE(model.appendIfNew(PictureKind::MainPicture, "https://p.example.com/7"));
    EXPECT_EQ(model.rowCount(), 0) << "the view learns of new rows in the next batch";
    QElapsedTimer clock;
    clock.start();
    while (model.rowCount() < 3000 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(model.rowCount(), 3000);
    EXPECT_EQ(insertions, 1);

    model.appendIfNew(PictureKind::ProductVideo, "https://v.example.com/1.mp4");
    ASSERT_TRUE(model.remove(model.list().rows()[2].id));
    EXPECT_EQ(model.rowCount(), 3000) << "one waiting row shown, one removed";
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), "4");
    EXPECT_EQ(model.data(model.index(2999, 1), Qt::DisplayRole).toString(), "https://v.example.com/1.mp4");
    EXPECT_EQ(model.data(model.index(2999, 2), Qt::DisplayRole).toString(), "-");
    EXPECT_FALSE(model.data(model.index(2999, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("图片地址"));
}

// A failed row's mark is red and stands as tall as the saved row's mark; other marks keep the list's look.
TEST(PictureListModel, FailedMarkIsRedAndAsTallAsTheSavedMark) {
    PictureListModel model;
    model.appendRow(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    model.appendRow(PictureKind::MainPicture, "https://p.example.com/b.jpg");
    model.flush();
    model.setStatus(model.list().rows()[0].id, kStatusSaved);
    model.setStatus(model.list().rows()[1].id, kStatusFailed);
    const QModelIndex saved = model.index(0, 2);
    const QModelIndex failed = model.index(1, 2);
    EXPECT_FALSE(model.data(saved, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(saved, Qt::FontRole).isValid());
    const QColor red = model.data(failed, Qt::ForegroundRole).value<QBrush>().color();
    EXPECT_GT(red.red(), 180);
    EXPECT_LT(red.green(), 60);
    EXPECT_LT(red.blue(), 60);
    const QFont font = model.data(failed, Qt::FontRole).value<QFont>();
    const qreal cross = QFontMetricsF(font).tightBoundingRect(QString::fromUtf8("×")).height();
    const qreal tick = QFontMetricsF(QGuiApplication::font()).tightBoundingRect(QString::fromUtf8("√")).height();
    EXPECT_GE(cross, tick * 0.9);
}
