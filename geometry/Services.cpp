/*
 * Holds a pointer to the installed services, which falls back to a default object whose calls do
 * nothing.
 */
#include "geometry/Services.h"

namespace {
Services noServices;
Services* installed = &noServices;
}  // namespace

Services& Services::Get() { return *installed; }

void Services::Install(Services* services) { installed = services ? services : &noServices; }
