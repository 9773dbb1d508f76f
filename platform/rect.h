// Pixel rectangles as the drawing code counts them: right and bottom lie one
// past the last pixel covered. Never normalised and never tested for
// emptiness, so a rectangle keeps exactly the edges it was given.
#pragma once

#include <cstdint>

namespace platform {

struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
      : left(l), top(t), right(r), bottom(b) {}
  constexpr std::int32_t width() const { return right - left; }
  constexpr std::int32_t height() const { return bottom - top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace platform
