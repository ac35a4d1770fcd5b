#pragma once

namespace vrk {

// The trend picture of a table row, numbered as the window holds the three pictures.
enum class RankArrow { Up = 0, Same = 1, Down = 2 };

} // namespace vrk
