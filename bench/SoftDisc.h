#pragma once
// A soft white disc N pixels across, the alpha falling off over its last two pixels: the
// stamp masks of the mask benchmarks.
#include <cmath>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bench {

inline std::shared_ptr<engine::Texture> softDisc(int n) {
    auto t = std::make_shared<engine::Texture>(n, n);
    const float c = (static_cast<float>(n) - 1) / 2, r = static_cast<float>(n) / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
            t->SetPixel(x, y, engine::Color(1, 1, 1, engine::clamp01((r - d) / 2)));
        }
    return t;
}

}  // namespace bench
