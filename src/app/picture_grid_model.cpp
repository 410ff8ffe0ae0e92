#include "picture_grid_model.h"

#include "picture_list_model.h"

#include <QMimeData>
#include <QUrl>

namespace vorla {

PictureGridModel::PictureGridModel(PictureListModel* list, std::function<const Thumbnail*(const std::string&)> lookup,
                                   QObject* parent)
    : QIdentityProxyModel(parent), m_list(list), m_lookup(std::move(lookup)) {
    setSourceModel(list);
}

const PictureRow* PictureGridModel::rowOf(const QModelIndex& index) const {
    return index.isValid() ? m_list->rowAt(mapToSource(index).row()) : nullptr;
}

QVariant PictureGridModel::data(const QModelIndex& index, int role) const {
    const PictureRow* row = rowOf(index);
    if (!row || role < KindRole)
        return QIdentityProxyModel::data(index, role);
    const Thumbnail* thumbnail = m_lookup(row->address);
    switch (role) {
    case KindRole:
        return static_cast<int>(row->kind);
    case BytesRole:
        return thumbnail && !thumbnail->failed ? thumbnail->bytes : qint64(-1);
    case AreaRole:
        return thumbnail && !thumbnail->failed ? qint64(thumbnail->pixels.width()) * thumbnail->pixels.height()
                                               : qint64(-1);
    case PixelsRole:
        return thumbnail ? thumbnail->pixels : QSize();
    case StatusRole:
        return QString::fromStdString(row->status);
    case RowIdRole:
        return QVariant::fromValue<qulonglong>(row->id);
    case ThumbnailRole:
        return thumbnail ? thumbnail->image : QImage();
    case FailedRole:
        return thumbnail && thumbnail->failed;
    case NumberRole:
        return QString::fromStdString(row->caption).toInt();
    case GroupRole:
        return thumbnail ? thumbnail->group : -1;
    default:
        return {};
    }
}

Qt::ItemFlags PictureGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    if (const PictureRow* row = rowOf(index); row && !m_list->savedFile(row->id).empty())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList PictureGridModel::mimeTypes() const {
    return {"text/uri-list"};
}

QMimeData* PictureGridModel::mimeData(const QModelIndexList& indexes) const {
    QList<QUrl> files;
    for (const QModelIndex& index : indexes) {
        if (const PictureRow* row = rowOf(index); row && index.column() == 0) {
            const std::string file = m_list->savedFile(row->id);
            if (!file.empty())
                files.append(QUrl::fromLocalFile(QString::fromStdString(file)));
        }
    }
    auto* data = new QMimeData;
    data->setUrls(files);
    return data;
}

void PictureGridModel::thumbnailArrived(RowId id) {
    const int row = m_list->list().indexOf(id);
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex item = index(row, 0);
    Q_EMIT dataChanged(item, item);
}

} // namespace vorla
