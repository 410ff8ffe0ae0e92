#include "picture_view.h"

#include "picture_grid_model.h"
#include "picture_list_model.h"
#include "window_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace vorla {

namespace {

using Role = PictureGridModel::Role;

constexpr QSize kTileSize(172, 212);
constexpr int kPictureSide = ThumbnailLoader::kThumbnailSize;
constexpr int kTileMargin = 11;
constexpr int kRegroupMilliseconds = 250;

QString text(std::string_view words) {
    return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
}

QRect pictureRect(const QRect& tile) {
    return QRect(tile.left() + kTileMargin, tile.top() + 8, kPictureSide, kPictureSide);
}

QRect checkBoxRect(const QRect& tile) {
    return QRect(pictureRect(tile).topLeft() + QPoint(4, 4), QSize(18, 18));
}

// The order of the tiles: by number, by file size or by pixel count (largest first, unknown last); with grouping on,
// group by group, the largest of each first.
class TileOrder : public QSortFilterProxyModel {
public:
    enum class By { Number, Bytes, Pixels };
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setOrder(By by, bool grouped) {
        m_by = by;
        m_grouped = grouped;
        invalidate();
        sort(0);
    }
    void setKind(int kind) {
        m_kind = kind;
        invalidateFilter();
    }
    int kind() const { return m_kind; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QModelIndex item = sourceModel()->index(row, 0, parent);
        if (m_kind >= 0 && item.data(Role::KindRole).toInt() != m_kind)
            return false;
        return !m_grouped || item.data(Role::GroupRole).toInt() >= 0;
    }
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        if (m_grouped) {
            const int groupA = a.data(Role::GroupRole).toInt();
            const int groupB = b.data(Role::GroupRole).toInt();
            if (groupA != groupB)
                return groupA < groupB;
            return a.data(Role::AreaRole).toLongLong() > b.data(Role::AreaRole).toLongLong();
        }
        if (m_by != By::Number) {
            const Role role = m_by == By::Bytes ? Role::BytesRole : Role::AreaRole;
            const qint64 sizeA = a.data(role).toLongLong();
            const qint64 sizeB = b.data(role).toLongLong();
            if (sizeA != sizeB)
                return sizeA > sizeB;
        }
        return a.data(Role::NumberRole).toInt() < b.data(Role::NumberRole).toInt();
    }

private:
    By m_by = By::Number;
    bool m_grouped = false;
    int m_kind = -1;
};

// One tile: the thumbnail (or the kind's icon while there is none), its check box, and two lines under it: number,
// kind and mark; pixel size and file size.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kTileSize; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect tile = option.rect.adjusted(3, 3, -3, -3);
        const bool chosen = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->setPen(QPen(chosen ? palette.color(QPalette::Highlight) : QColor(0xdd, 0xe1, 0xe6), chosen ? 2 : 1));
        painter->setBrush(chosen ? palette.color(QPalette::Highlight).lighter(185) : palette.color(QPalette::Base));
        painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        paintPicture(painter, option, index);
        paintCheckBox(painter, option, chosen);
        paintLines(painter, option, index);
        painter->restore();
    }

private:
    static void paintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QRect area = pictureRect(option.rect);
        const QImage image = index.data(Role::ThumbnailRole).value<QImage>();
        if (!image.isNull()) {
            const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio).boundedTo(image.size());
            const QRect at(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
            painter->drawImage(at, image);
            return;
        }
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(area.center() - QPoint(16, 24), QSize(32, 32)));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        const bool failed = index.data(Role::FailedRole).toBool();
        const bool video = index.data(Role::KindRole).toInt() == static_cast<int>(PictureKind::ProductVideo);
        if (!video)
            painter->drawText(area.adjusted(0, 40, 0, 0), Qt::AlignCenter,
                              text(failed ? kPictureUnreadableText : kPictureLoadingText));
    }

    static void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, bool chosen) {
        QStyleOptionButton box;
        box.rect = checkBoxRect(option.rect);
        box.state = QStyle::State_Enabled | (chosen ? QStyle::State_On : QStyle::State_Off);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }

    static void paintLines(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QRect area = pictureRect(option.rect);
        const QRect first(area.left(), area.bottom() + 6, area.width(), 18);
        const QRect second(area.left(), first.bottom() + 2, area.width(), 18);
        const auto kind = static_cast<PictureKind>(index.data(Role::KindRole).toInt());
        const QString status = index.data(Role::StatusRole).toString();
        painter->setPen(option.palette.color(QPalette::Text));
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->setFont(option.font);
        painter->drawText(first.adjusted(34, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text(PictureKindText(kind)));
        if (status == QString::fromUtf8(kStatusFailed))
            painter->setPen(QColor(PictureListModel::kFailedMarkColour));
        painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, status);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        const QSize pixels = index.data(Role::PixelsRole).toSize();
        const qint64 bytes = index.data(Role::BytesRole).toLongLong();
        QString facts;
        if (pixels.isValid())
            facts = QString("%1×%2").arg(pixels.width()).arg(pixels.height());
        if (bytes >= 0)
            facts += (facts.isEmpty() ? "" : "  ") + QString::fromStdString(ByteSizeText(bytes));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, facts);
        if (const int group = index.data(Role::GroupRole).toInt(); group >= 0) {
            painter->setPen(option.palette.color(QPalette::Highlight));
            painter->drawText(second, Qt::AlignRight | Qt::AlignVCenter,
                              QString::fromStdString(SimilarGroupName(group)));
        }
    }
};

} // namespace

PictureView::PictureView(PictureListModel* list, PictureFetcherFactory fetchers,
                         std::function<void(const std::vector<RowId>&)> download, QWidget* downloadButton,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_download(std::move(download)), m_downloadButton(downloadButton) {
    setObjectName("PictureView");
    setWindowTitle(text(kPictureViewTitle));
    setWindowIcon(QIcon(":/icons/gallery.png"));
    resize(900, 640);
    m_grid = new PictureGridModel(
        list, [this](const std::string& address) { return thumbnail(address); }, this);
    m_shown = new TileOrder(this);
    m_shown->setSourceModel(m_grid);
    m_shown->setDynamicSortFilter(true);
    buildBar();
    buildGrid();
    m_regroupSoon = new QTimer(this);
    m_regroupSoon->setSingleShot(true);
    m_regroupSoon->setInterval(kRegroupMilliseconds);
    connect(m_regroupSoon, &QTimer::timeout, this, &PictureView::regroup);
    m_loader = std::make_unique<ThumbnailLoader>(
        std::move(fetchers), this,
        [this](const std::string& address, Thumbnail made) { thumbnailMade(address, std::move(made)); });
    connect(list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { requestRows(first, last); });
    connect(list, &QAbstractItemModel::modelReset, this, [this] { requestRows(0, m_list->rowCount() - 1); });
    connect(list, &QAbstractItemModel::rowsRemoved, this, &PictureView::updateChosen);
    connect(list, &QAbstractItemModel::modelReset, this, &PictureView::updateChosen);
    connect(list, &QAbstractItemModel::rowsInserted, this, &PictureView::updateChosen);
    m_downloadButton->installEventFilter(this);
    requestRows(0, m_list->rowCount() - 1);
    updateChosen();
}

PictureView::~PictureView() = default;

void PictureView::buildBar() {
    KindFilterBox = new QComboBox(this);
    KindFilterBox->setObjectName("KindFilterBox");
    KindFilterBox->addItem(text(kAllKindsText), -1);
    for (PictureKind kind : {PictureKind::MainPicture, PictureKind::ColourPicture, PictureKind::DescriptionPicture,
                             PictureKind::ProductVideo})
        KindFilterBox->addItem(text(PictureKindText(kind)), static_cast<int>(kind));
    connect(KindFilterBox, &QComboBox::currentIndexChanged, this, &PictureView::applyFilter);
    SortBox = new QComboBox(this);
    SortBox->setObjectName("SortBox");
    SortBox->addItems({text(kSortByNumberText), text(kSortByBytesText), text(kSortByPixelsText)});
    connect(SortBox, &QComboBox::currentIndexChanged, this, &PictureView::applySort);
    SelectKindButton = new QPushButton(text(kSelectKindText), this);
    SelectKindButton->setObjectName("SelectKindButton");
    SelectKindButton->setToolTip(text(kSelectKindHint));
    connect(SelectKindButton, &QPushButton::clicked, this, &PictureView::selectKind);
    GroupSimilarCheckBox = new QCheckBox(text(kGroupSimilarText), this);
    GroupSimilarCheckBox->setObjectName("GroupSimilarCheckBox");
    GroupSimilarCheckBox->setToolTip(text(kGroupSimilarHint));
    connect(GroupSimilarCheckBox, &QCheckBox::toggled, this, &PictureView::regroup);
    KeepLargestButton = new QPushButton(text(kKeepLargestText), this);
    KeepLargestButton->setObjectName("KeepLargestButton");
    KeepLargestButton->setToolTip(text(kKeepLargestHint));
    KeepLargestButton->setEnabled(false);
    connect(KeepLargestButton, &QPushButton::clicked, this, &PictureView::keepLargestOfEachGroup);
    ChosenLabel = new QLabel(this);
    ChosenLabel->setObjectName("ChosenLabel");
    DownloadChosenButton = new QPushButton(QIcon(":/icons/download.png"), text(kDownloadChosenText), this);
    DownloadChosenButton->setObjectName("DownloadChosenButton");
    DownloadChosenButton->setToolTip(text(kDownloadChosenHint));
    connect(DownloadChosenButton, &QPushButton::clicked, this, [this] {
        if (const std::vector<RowId> rows = chosenRows(); !rows.empty())
            m_download(rows);
    });
}

void PictureView::buildGrid() {
    Grid = new QListView(this);
    Grid->setObjectName("PictureGrid");
    Grid->setModel(m_shown);
    Grid->setItemDelegate(new TileDelegate(Grid));
    Grid->setViewMode(QListView::IconMode);
    Grid->setResizeMode(QListView::Adjust);
    Grid->setMovement(QListView::Static);
    Grid->setUniformItemSizes(true);
    Grid->setGridSize(kTileSize);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setDragEnabled(true);
    Grid->setDragDropMode(QAbstractItemView::DragOnly);
    Grid->setDefaultDropAction(Qt::CopyAction);
    Grid->setLayoutMode(QListView::Batched);
    Grid->setBatchSize(200);
    Grid->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PictureView::updateChosen);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(KindFilterBox);
    bar->addWidget(SortBox);
    bar->addWidget(SelectKindButton);
    bar->addSpacing(12);
    bar->addWidget(GroupSimilarCheckBox);
    bar->addWidget(KeepLargestButton);
    bar->addStretch();
    bar->addWidget(ChosenLabel);
    bar->addWidget(DownloadChosenButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(Grid);
}

const Thumbnail* PictureView::thumbnail(const std::string& address) const {
    const auto found = m_thumbnails.find(address);
    return found == m_thumbnails.end() ? nullptr : &found->second;
}

// New rows get their thumbnails in list order; one already made (the same address listed again) is shown at once.
void PictureView::requestRows(int first, int last) {
    for (int index = first; index <= last; ++index) {
        const PictureRow* row = m_list->rowAt(index);
        if (!row || row->kind == PictureKind::ProductVideo)
            continue;
        if (m_thumbnails.contains(row->address)) {
            m_grid->thumbnailArrived(row->id);
            continue;
        }
        std::vector<RowId>& waiting = m_waiting[row->address];
        if (waiting.empty())
            m_loader->request(row->address, m_list->savedFile(row->id));
        waiting.push_back(row->id);
    }
}

void PictureView::thumbnailMade(const std::string& address, Thumbnail made) {
    m_imageBytes += made.image.sizeInBytes();
    if (!made.image.isNull())
        m_imageOrder.push_back(address);
    m_thumbnails[address] = std::move(made);
    keepWithinBudget();
    const auto waiting = m_waiting.find(address);
    if (waiting == m_waiting.end())
        return;
    const std::vector<RowId> rows = std::move(waiting->second);
    m_waiting.erase(waiting);
    for (RowId id : rows)
        m_grid->thumbnailArrived(id);
    if (GroupSimilarCheckBox->isChecked())
        m_regroupSoon->start();
}

// The oldest images go first once the cache is full; what is known of their pictures stays.
void PictureView::keepWithinBudget() {
    while (m_imageBytes > kCacheBytes && !m_imageOrder.empty()) {
        Thumbnail& old = m_thumbnails[m_imageOrder.front()];
        m_imageBytes -= old.image.sizeInBytes();
        old.image = QImage();
        m_imageOrder.pop_front();
    }
}

void PictureView::applyFilter() {
    static_cast<TileOrder*>(m_shown)->setKind(KindFilterBox->currentData().toInt());
    updateChosen();
}

void PictureView::applySort() {
    const auto by = static_cast<TileOrder::By>(SortBox->currentIndex());
    static_cast<TileOrder*>(m_shown)->setOrder(by, GroupSimilarCheckBox->isChecked());
}

// Groups the listed pictures that look the same; with grouping on, only they are shown, group by group.
void PictureView::regroup() {
    std::vector<std::string> addresses;
    std::vector<PictureSignature> signatures;
    for (auto& [address, made] : m_thumbnails)
        made.group = -1;
    // In list order, so that the groups come in the order of their first pictures.
    for (const PictureRow& row : m_list->list().rows()) {
        const auto made = m_thumbnails.find(row.address);
        if (made == m_thumbnails.end() || made->second.failed || made->second.group == -2)
            continue;
        made->second.group = -2; // taken (an address listed twice counts once)
        addresses.push_back(row.address);
        signatures.push_back(made->second.signature);
    }
    for (const std::string& address : addresses)
        m_thumbnails[address].group = -1;
    int groups = 0;
    if (GroupSimilarCheckBox->isChecked()) {
        const std::vector<int> numbers = GroupSimilar(signatures);
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            m_thumbnails[addresses[i]].group = numbers[i];
            groups = std::max(groups, numbers[i] + 1);
        }
    }
    KeepLargestButton->setEnabled(groups > 0);
    KeepLargestButton->setToolTip(text(kKeepLargestHint) + "  " + QString::fromStdString(SimilarGroupsText(groups)));
    m_grid->dataChanged(m_grid->index(0, 0), m_grid->index(std::max(0, m_grid->rowCount() - 1), 0));
    applySort();
    updateChosen();
}

std::vector<RowId> PictureView::chosenRows() const {
    std::vector<std::pair<int, RowId>> chosen;
    for (const QModelIndex& index : Grid->selectionModel()->selectedIndexes()) {
        if (index.column() != 0)
            continue;
        const auto id = index.data(Role::RowIdRole).toULongLong();
        chosen.emplace_back(m_list->list().indexOf(id), id);
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<RowId> rows;
    for (const auto& [at, id] : chosen) {
        if (at >= 0)
            rows.push_back(id);
    }
    return rows;
}

void PictureView::selectKind() {
    int kind = static_cast<TileOrder*>(m_shown)->kind();
    if (kind < 0 && Grid->currentIndex().isValid())
        kind = Grid->currentIndex().data(Role::KindRole).toInt();
    QItemSelection chosen;
    for (int row = 0; row < m_shown->rowCount(); ++row) {
        const QModelIndex index = m_shown->index(row, 0);
        if (kind < 0 || index.data(Role::KindRole).toInt() == kind)
            chosen.select(index, index);
    }
    Grid->selectionModel()->select(chosen, QItemSelectionModel::Select);
}

// The user's click: in every group the picture of the most pixels stays, the others leave the list.
void PictureView::keepLargestOfEachGroup() {
    std::map<int, std::pair<qint64, RowId>> largest;
    std::vector<std::pair<int, RowId>> members;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QModelIndex index = m_grid->index(row, 0);
        const int group = index.data(Role::GroupRole).toInt();
        if (group < 0)
            continue;
        const qint64 area = index.data(Role::AreaRole).toLongLong();
        const RowId id = index.data(Role::RowIdRole).toULongLong();
        members.emplace_back(group, id);
        auto [best, fresh] = largest.try_emplace(group, area, id);
        if (!fresh && area > best->second.first)
            best->second = {area, id};
    }
    for (const auto& [group, id] : members) {
        if (largest[group].second != id)
            m_list->remove(id);
    }
    regroup();
}

void PictureView::updateChosen() {
    const int chosen = static_cast<int>(chosenRows().size());
    ChosenLabel->setText(QString::fromStdString(ChosenCountText(chosen, m_shown->rowCount())));
    DownloadChosenButton->setEnabled(chosen > 0 && m_downloadButton->isEnabled());
}

// A press on a tile's check box adds it to the chosen ones or takes it out, leaving the others as they are.
bool PictureView::checkBoxClick(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = Grid->indexAt(at);
    if (mouse->button() != Qt::LeftButton || !index.isValid() || !checkBoxRect(Grid->visualRect(index)).contains(at))
        return false;
    Grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Toggle);
    m_swallowRelease = true;
    return true;
}

bool PictureView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_downloadButton && event->type() == QEvent::EnabledChange)
        updateChosen();
    if (watched == Grid->viewport() && checkBoxClick(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace vorla
