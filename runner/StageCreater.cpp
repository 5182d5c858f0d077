/*
 * Turns a trigger entry into a request for the next stage tile: it goes from the entering collider
 * to its parent, reads that parent's SecondPoint and hands the position to Level1Manager.
 */
#include "runner/StageCreater.h"

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "runner/Level1Manager.h"

namespace {
std::string formatPosition(engine::Vector3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}
}  // namespace

void StageCreater::onTriggerEnter(engine::Collider* other) {
    engine::GameObject* entering = other->gameObject();
    engine::GameObject* tile = entering->parent();
    engine::GameObject* end = tile ? tile->findChild("SecondPoint") : nullptr;
    if (!end) {
        engine::Log::error("StageCreater on \"" + gameObject()->path() + "\": \"" + entering->path() +
                           "\" has no sibling \"SecondPoint\"; no tile laid");
        return;
    }
    // Only X is taken from the end point, so height or sideways offsets never build up from tile
    // to tile: an end at (40, 1.5, 2) lays the next tile at (40, 0, 0).
    engine::Vector3 position{end->position().x, 0, 0};
    engine::GameObject* greatGrandparent = tile->parent() ? tile->parent()->parent() : nullptr;
    engine::Log::info("StageCreater->" + (greatGrandparent ? greatGrandparent->name() : std::string()) + "->" +
                      formatPosition(position));
    if (Level1Manager* manager = Level1Manager::find(engine())) manager->CreateTile(position);
}
