#include "picture_list_model.h"

#include <QApplication>
#include <QElapsedTimer>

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
