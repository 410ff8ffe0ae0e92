#include "save_picture_file.h"

#include "picture_part_file.h"

namespace vorla {

bool SavePictureFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    PicturePartFile part(folder, name);
    return part.open() && part.write(bytes) && part.commit();
}

} // namespace vorla
