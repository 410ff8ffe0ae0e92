#pragma once

#include "picture_list.h"
#include "thumbnail_loader.h"

#include <QIdentityProxyModel>

#include <functional>

namespace vorla {

class PictureListModel;

// The window's picture list as the picture view's grid sees it: one item per row (its first column), with the
// row's thumbnail and what is known of its picture in roles of its own, for the view's tiles, filter and sort.
class PictureGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // int, the row's PictureKind
        BytesRole,                   // qint64, the picture's length; -1 while not known
        AreaRole,                    // qint64, width × height in pixels; -1 while not known
        PixelsRole,                  // QSize
        StatusRole,                  // QString, the row's mark
        RowIdRole,                   // qulonglong
        ThumbnailRole,               // QImage, null while none
        FailedRole,                  // bool: the picture could not be read
        NumberRole,                  // int, the row's number
        GroupRole,                   // int, its group of similar pictures; -1: none
    };
    // lookup gives the thumbnail known for an address, or null.
    PictureGridModel(PictureListModel* list, std::function<const Thumbnail*(const std::string&)> lookup,
                     QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The saved files of the dragged rows, for a drop on the desktop or the file manager.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;

    // Tells the row's tile that its thumbnail arrived.
    void thumbnailArrived(RowId id);

private:
    const PictureRow* rowOf(const QModelIndex& index) const;

    PictureListModel* m_list;
    std::function<const Thumbnail*(const std::string&)> m_lookup;
};

} // namespace vorla
