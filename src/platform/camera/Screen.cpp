/*
 * Holds the shared pixel size and raises any smaller dimension to one.
 */
#include "platform/camera/Screen.h"

namespace sf {

int Screen::width_ = 1080;
int Screen::height_ = 1920;

void Screen::SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

}  // namespace sf
