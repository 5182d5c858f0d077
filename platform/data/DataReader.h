#pragma once
// Reads a data folder and checks all of it against the registered types, the assets and
// the scene list, before anything is built.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataModel.h"
#include "platform/data/SceneData.h"

namespace engine::data {

// Reads DIR into OUT, appending every error found. Returns true when there was none.
bool readData(const std::string& dir, const AssetLookup& hasAsset, Data& out, std::vector<DataError>& errors);

}  // namespace engine::data
