/*
 * Swaps in a runtime sprite along with its world size; null leaves size unchanged.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/assets/Assets.h"

namespace engine {

void SpriteRenderer::setSprite(std::shared_ptr<Sprite> s) {
    runtimeSprite_ = std::move(s);
    if (runtimeSprite_) size = runtimeSprite_->worldSize();
}

}  // namespace engine
