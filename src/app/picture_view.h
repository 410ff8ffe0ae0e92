#pragma once

#include "picture_fetcher.h"
#include "picture_list.h"
#include "thumbnail_loader.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QTimer;

namespace vorla {

class PictureGridModel;
class PictureListModel;

// The second window "图片预览": the window's picture list as a grid of thumbnails that fills as the list fills,
// each tile with its number, kind, mark, pixel size and file size. The user chooses pictures (click, Ctrl/Shift,
// Ctrl+A, each tile's check box, "全选此类"), filters by kind, sorts by size, and "下载所选" hands the chosen rows to
// the main window's download. Thumbnails are made on a worker and kept for the session, at most kCacheBytes of them.
// Usage: made once by the main window with its list and a fetcher factory, then shown and hidden.
class PictureView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kCacheBytes = 96 * 1024 * 1024;

    PictureView(PictureListModel* list, PictureFetcherFactory fetchers,
                std::function<void(const std::vector<RowId>&)> download, QWidget* downloadButton,
                QWidget* parent = nullptr);
    ~PictureView() override;

    // The chosen rows, in list order.
    std::vector<RowId> chosenRows() const;
    // Thumbnails made so far (failed ones included).
    int thumbnailsKnown() const { return static_cast<int>(m_thumbnails.size()); }
    const Thumbnail* thumbnail(const std::string& address) const;

    // Chooses every shown picture of the filter's kind, or of the current picture's kind under "全部类型".
    void selectKind();
    // Among the shown pictures, chooses only the largest of each group of similar ones.
    void keepLargestOfEachGroup();

    QComboBox* KindFilterBox = nullptr;
    QComboBox* SortBox = nullptr;
    QPushButton* SelectKindButton = nullptr;
    QCheckBox* GroupSimilarCheckBox = nullptr;
    QPushButton* KeepLargestButton = nullptr;
    QLabel* ChosenLabel = nullptr;
    QPushButton* DownloadChosenButton = nullptr;
    QListView* Grid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar();
    void buildGrid();
    void requestRows(int first, int last);
    void thumbnailMade(const std::string& address, Thumbnail thumbnail);
    void keepWithinBudget();
    void applyFilter();
    void applySort();
    void regroup();
    void updateChosen();
    bool checkBoxClick(QEvent* event);

    PictureListModel* m_list;
    std::function<void(const std::vector<RowId>&)> m_download;
    QWidget* m_downloadButton;
    PictureGridModel* m_grid = nullptr;
    QSortFilterProxyModel* m_shown = nullptr;
    std::unordered_map<std::string, Thumbnail> m_thumbnails;       // by address, for the session
    std::unordered_map<std::string, std::vector<RowId>> m_waiting; // rows whose thumbnail is being made
    std::deque<std::string> m_imageOrder;                          // addresses whose images are kept, oldest first
    qint64 m_imageBytes = 0;
    std::unordered_map<std::string, int> m_groups; // address → group number (similar pictures), when grouping
    bool m_swallowRelease = false;
    QTimer* m_regroupSoon = nullptr;           // thumbnails arriving one by one regroup once they pause
    std::unique_ptr<ThumbnailLoader> m_loader; // last: its thread ends before the rest goes
};

} // namespace vorla
