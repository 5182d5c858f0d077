#pragma once
// pelvano --list-types: what a scene may write for each registered type, read from the
// describe() data the loader checks scenes against.
#include <string>

#include "platform/core/Registry.h"

// One type: its line, then a line for each field (kind, range, the default a freshly made
// component holds), each member of a struct field below it (with the value it keeps when
// data leaves it out), and each operation.
std::string typeListing(const engine::TypeInfo& info);

// Prints every registered type (TYPE empty) or the one named TYPE; an unknown TYPE is an
// error with the nearest registered name. Returns the exit status: 0, or 2 for an unknown
// TYPE.
int listTypes(const std::string& type);
