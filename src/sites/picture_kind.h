#pragma once

namespace vorla {

// Kind of a listed picture; the value is the row's icon index in the picture list.
enum class PictureKind : int {
    DescriptionPicture = 0,
    MainPicture = 1,
    ColourPicture = 2,
    ProductVideo = 3,
};

} // namespace vorla
