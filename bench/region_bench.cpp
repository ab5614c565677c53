// Cost of cutting a window to a picture: runs per row against one rectangle per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "common/bmp.h"
#include "common/region.h"
#include "support/source_root.h"
#include "tools/balloonart.h"

namespace {

// The committed standing frame; empty when it cannot be read.
qv::Image24 framePicture() {
  // Binary mode, so that no byte of the picture is translated as a line end. A file that cannot be
  // opened just reads as no bytes.
  std::ifstream in(qv::test::SourceRoot() / "assets/frames/frame32.bmp", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  auto img = qv::DecodeBmp24(bytes);
  return img ? *img : qv::Image24{};
}

// One 1x1 rectangle per figure pixel, visited column by column, then put in region order.
qv::Region perPixel(const qv::PixelView& p, int width, int height) {
  qv::Region region;
  // The top-left pixel gives the background colour; every pixel of that colour stays outside the
  // region.
  const std::uint32_t key = p.at(0, 0);
  for (int x = 0; x < std::min(width, p.width); ++x)
    for (int y = 0; y < std::min(height, p.height); ++y)
      if (p.at(x, y) != key) region.rects.push_back({x, y, 1, 1});
  // The column-wise visit leaves the rectangles ordered by x first, so they are sorted by row,
  // then from left to right. The sort is part of the measured cost.
  std::sort(region.rects.begin(), region.rects.end(),
            [](const qv::Rect& a, const qv::Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return region;
}

// The shaping function is a template argument, so both methods go through the same timed loop.
template <qv::Region (*Shape)(const qv::PixelView&, int, int)>
void run(benchmark::State& state, const qv::Image24& img) {
  // Must come before the loop: shaping reads pixel (0, 0), which an empty picture does not have.
  if (img.rgb.empty()) {
    state.SkipWithError("assets/frames/frame32.bmp not found: set QV_SOURCE_DIR to the source folder");
    return;
  }
  const qv::PixelView view{img.rgb.data(), img.width, img.height, img.width};
  std::size_t rects = 0;
  long area = 0;
  for (auto _ : state) {
    // Built and destroyed in each pass, so the timing includes the memory for the rectangle list.
    qv::Region region = Shape(view, img.width, img.height);
    rects = region.rects.size();
    area = region.area();
    benchmark::DoNotOptimize(region.rects.data());
  }
  // Set once, from the last pass; the picture does not change, so each pass gives the same counts.
  state.counters["rects"] = static_cast<double>(rects);
  state.counters["pixels"] = static_cast<double>(area);
}

const qv::Image24& frame() {
  // Loaded on the first call and then kept. The call is an argument of run(), so reading and
  // decoding finish before the timing loop starts.
  static const qv::Image24 img = framePicture();
  return img;
}
const qv::Image24& bigBalloon() {
  static const qv::Image24 img = qv::art::DrawBalloon(true);
  return img;
}

void BM_ShapeFrameRuns(benchmark::State& s) { run<qv::ShapeFromPicture>(s, frame()); }
void BM_ShapeFramePerPixel(benchmark::State& s) { run<perPixel>(s, frame()); }
void BM_ShapeBalloonRuns(benchmark::State& s) { run<qv::ShapeFromPicture>(s, bigBalloon()); }
void BM_ShapeBalloonPerPixel(benchmark::State& s) { run<perPixel>(s, bigBalloon()); }

BENCHMARK(BM_ShapeFrameRuns);
BENCHMARK(BM_ShapeFramePerPixel);
BENCHMARK(BM_ShapeBalloonRuns);
BENCHMARK(BM_ShapeBalloonPerPixel);

}  // namespace
