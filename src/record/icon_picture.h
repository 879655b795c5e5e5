#pragma once
// A robot's icon bytes as the 32 x 32 picture the arena, the slot panels, the history window
// and rendered battles show.

#include <QImage>

#include "record/icon_image.h"
#include "robotfile/robot_file.h"

namespace brakmor::record {

inline constexpr int kIconSize = kIconSide;
// An icon is a 32 x 32 picture; a larger one is scaled down, but one beyond this side is no
// icon and shows as none (decoding it could take seconds and hundreds of megabytes).
inline constexpr int kLargestIconSide = 256;

// The picture, transparent parts white; a null image when the bytes are no picture (they
// come from other players' robot files: Qt's decoders check them).
QImage iconPicture(const robotfile::Bytes& bytes);

}  // namespace brakmor::record
