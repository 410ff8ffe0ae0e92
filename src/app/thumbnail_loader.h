#pragma once

#include "picture_fetcher.h"
#include "similar_pictures.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

namespace vorla {

class UiBridge;

// What the picture view shows of one picture: a small copy, its pixel size and its length in bytes; or that it
// could not be read as a picture.
struct Thumbnail {
    QImage image;
    QSize pixels;
    qint64 bytes = 0;
    bool failed = false;
    PictureSignature signature; // for finding pictures that look the same
    int group = -1;             // its group of similar pictures in the view, -1: none
};

// Makes thumbnails on a job thread of its own, one picture after the other, in the order they were asked for: from
// the saved file when the picture was downloaded, otherwise fetched with a fetcher of its own (at most
// kMaxPictureBytes). Each result is handed to `done` on the user-interface thread of `context`. The loader's
// destruction drops what is still waiting and ends the thread at its next picture.
// Usage: ThumbnailLoader loader(fetchers, view, [](const std::string& address, Thumbnail t) { ... });
//        loader.request(address, savedFile);
class ThumbnailLoader {
public:
    static constexpr qint64 kMaxPictureBytes = 40 * 1024 * 1024;
    static constexpr int kThumbnailSize = 150;

    ThumbnailLoader(PictureFetcherFactory fetchers, QObject* context,
                    std::function<void(const std::string& address, Thumbnail thumbnail)> done);
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // savedFile: the picture's downloaded file, or empty.
    void request(const std::string& address, const std::string& savedFile);

    // A thumbnail of the picture in these bytes (failed when they are no picture). Any thread.
    static Thumbnail fromBytes(const QByteArray& bytes);

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue;
    std::shared_ptr<UiBridge> m_bridge;
};

} // namespace vorla
