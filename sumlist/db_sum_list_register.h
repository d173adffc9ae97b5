#pragma once

// The sum list unit's registration with the development environment.

namespace vx {

// Puts TDBSumList on the component palette page "Data Controls".
// Registering twice records it once.
void RegisterDBSumList();

}  // namespace vx
