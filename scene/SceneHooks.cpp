/*
 * Keeps the installed hooks, with a static harmless instance standing in for null.
 */
#include "scene/SceneHooks.h"

namespace {
SceneHooks noHooks;
SceneHooks* installed = &noHooks;
}  // namespace

SceneHooks& SceneHooks::Get() { return *installed; }

void SceneHooks::Install(SceneHooks* hooks) { installed = hooks ? hooks : &noHooks; }
