/*
 * Holds the one shared environment, built on first use.
 */
#include "platform/render/RenderEnvironment.h"

namespace sf {

RenderEnvironment& RenderEnvironment::Current() {
    static RenderEnvironment environment;
    return environment;
}

}  // namespace sf
