/*
 * Adds the engine's built-in component types to the Registry in one pass. Each type is a template
 * argument of Registry::add, so its header has to be included above; some, such as Light,
 * BlobShadow and KitCamera, arrive through a header named after another type.
 */
#include "platform/PlatformTypes.h"

#include "platform/audio/Audio.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteKit.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteWobble.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace engine {

// Call this before loading a scene or sending a message that refers to these types by name. A new
// built-in component needs its own add line here as well as its include, since nothing in this
// function discovers types by itself.
void registerPlatformTypes() {
    Registry::add<AudioSource>();
    Registry::add<Camera>();
    Registry::add<BoxCollider>();
    Registry::add<SphereCollider>();
    Registry::add<BoxCollider2D>();
    Registry::add<CircleCollider2D>();
    Registry::add<PolygonCollider2D>();
    Registry::add<Rigidbody>();
    Registry::add<MeshRenderer>();
    Registry::add<Light>();
    Registry::add<BlobShadow>();
    Registry::add<ParticleSystem>();
    Registry::add<SpriteRenderer>();
    Registry::add<SpriteMask>();
    Registry::add<SpriteWobble>();
    Registry::add<Animator>();
    Registry::add<SpriteCollection>();
    Registry::add<KitSprite>();
    Registry::add<KitCamera>();
    Registry::add<UIImage>();
    Registry::add<UIText>();
    Registry::add<RectTransform>();
    Registry::add<Canvas>();
    Registry::add<UIButton>();
    Registry::add<TweenAnimation>();
}

}  // namespace engine
