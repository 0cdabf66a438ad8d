// The process-wide sampler and the end-point nudging shared by all samplers.
#include "kodrin/common/GridSampler.h"

#include <atomic>
#include <cstddef>

#include "kodrin/common/DefaultGridSampler.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

namespace {

// Function-local so initialisation is thread-safe and happens on first use.
std::atomic<std::shared_ptr<GridSampler>>& current() {
  static std::atomic<std::shared_ptr<GridSampler>> instance{std::make_shared<DefaultGridSampler>()};
  return instance;
}

// Pulls a coordinate whose truncation is -1 or `extent` onto the edge; true when it moved.
bool nudgeAxis(float& p, int truncated, int extent) noexcept {
  if (truncated == -1) {
    p = 0.0f;
    return true;
  }
  if (truncated == extent) {
    p = static_cast<float>(extent - 1);
    return true;
  }
  return false;
}

// Checks one pair and pulls it onto the image edge when it lies one pixel outside.
// Returns false for a point further out; `nudged` tells whether the point was moved.
bool nudgePoint(float& px, float& py, int width, int height, bool& nudged) noexcept {
  const int x = saturatingToInt(px);
  const int y = saturatingToInt(py);
  if (x < -1 || x > width || y < -1 || y > height) return false;
  const bool movedX = nudgeAxis(px, x, width);
  const bool movedY = nudgeAxis(py, y, height);
  nudged = movedX || movedY;
  return true;
}

}  // namespace

std::shared_ptr<GridSampler> GridSampler::Instance() {
  return current().load();
}

void GridSampler::setGridSampler(std::shared_ptr<GridSampler> newGridSampler) {
  if (!newGridSampler) throw ArgumentException();
  current().store(std::move(newGridSampler));
}

bool GridSampler::checkAndNudgePoints(const BitMatrix& image, std::span<float> points) noexcept {
  const int width = image.Width();
  const int height = image.Height();
  const std::size_t pairs = points.size() / 2;
  // From the front, while the previous point needed a nudge.
  bool nudged = true;
  for (std::size_t i = 0; i < pairs && nudged; ++i) {
    if (!nudgePoint(points[2 * i], points[2 * i + 1], width, height, nudged)) return false;
  }
  // From the back, likewise.
  nudged = true;
  for (std::size_t i = pairs; i > 0 && nudged; --i) {
    if (!nudgePoint(points[2 * i - 2], points[2 * i - 1], width, height, nudged)) return false;
  }
  return true;
}

}  // namespace Kodrin::Common
