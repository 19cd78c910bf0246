/*
 * Opens an SDL window with an OpenGL 3.3 core context and closes both again. Create starts SDL
 * video, checks that the driver suits the request, sets the GL attributes and then makes the
 * window and context, trying again without multisampling if need be. Each failure path gives back
 * the video reference it took, and a finished object holds one until its destructor. The remaining
 * methods pass straight to SDL or GL, with the fullscreen state remembered here.
 */
#include "platform/render/GraphicsContext.h"

#include "platform/system/DriverAllocations.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstring>

namespace sf {

// The fullscreen flag is the last state SDL accepted, not the last one asked for.
struct GraphicsContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool fullscreen = false;
};

namespace {

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL counts video subsystem users itself; each context holds one reference.
bool StartVideo(bool forceOffscreen, std::string& error) {
    // SDL chooses its driver when video first starts. If another context already has it running,
    // the hint would come too late and that driver is shared.
    if (forceOffscreen && SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::Create(const Options& options, std::string& error,
                                                         bool* noDisplay) {
    [[maybe_unused]] DriverAllocations driverAllocations;
    if (noDisplay) *noDisplay = false;
    if (!StartVideo(options.forceOffscreen, error)) {
        // Set for any failure to start video, not only for a missing display.
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (options.visible && !options.forceOffscreen && IsHeadlessDriver(driver)) {
        error = std::string("no display: the only video driver is ") + driver;
        if (noDisplay) *noDisplay = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // These must be set before SDL_CreateWindow, because the window's pixel format is chosen from
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible && !options.forceOffscreen ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    auto impl = std::make_unique<Impl>();
    // Smooth edges on a real window when the driver offers them; plain buffers otherwise. Hidden
    // contexts render through their own multisampled targets anyway.
    const bool wantMultisample = options.visible && !options.forceOffscreen;
    // Attempt 0 asks for 4 samples and attempt 1 for none; hidden contexts begin at 1. The window
    // is made anew each time because its sample count is fixed at creation.
    for (int attempt = wantMultisample ? 0 : 1; attempt < 2 && !impl->gl; ++attempt) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt == 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt == 0 ? 4 : 0);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (!impl->window) {
            error = std::string("cannot create window: ") + SDL_GetError();
            continue;
        }
        impl->gl = SDL_GL_CreateContext(impl->window);
        if (!impl->gl) {
            error = std::string("cannot create OpenGL 3.3 context: ") + SDL_GetError();
            // Destroyed so that the next attempt does not leak it, and so that no window is left
            // when the last attempt fails.
            SDL_DestroyWindow(impl->window);
            impl->window = nullptr;
        }
    }
    if (!impl->gl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Attempt 0 may have left a message although attempt 1 succeeded.
    error.clear();
    SDL_GL_MakeCurrent(impl->window, impl->gl);
    if (options.minWidth > 0 && options.minHeight > 0) {
        SDL_SetWindowMinimumSize(impl->window, options.minWidth, options.minHeight);
    }
    // The swap interval applies to the current context, so this comes after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(std::move(impl)));
}

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The context goes before the window it was made for, and the video reference last, since dropping
// the final one shuts SDL video down.
GraphicsContext::~GraphicsContext() {
    [[maybe_unused]] DriverAllocations driverAllocations;
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GraphicsContext::MakeCurrent() {
    [[maybe_unused]] DriverAllocations driverAllocations;
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
}

void GraphicsContext::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

// Asked from SDL on every call. On a high-DPI display this can exceed the window size: a 540 wide
// window at scale 2 gives 1080.
int GraphicsContext::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int GraphicsContext::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void GraphicsContext::SetFullscreen(bool fullscreen) {
    if (fullscreen == impl_->fullscreen) return;
    // Desktop fullscreen keeps the display's mode. The flag changes only on success, so after a
    // failure the same request is tried again.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        impl_->fullscreen = fullscreen;
    }
}

bool GraphicsContext::fullscreen() const {
    return impl_->fullscreen;
}

std::string GraphicsContext::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

unsigned GraphicsContext::windowId() const {
    return SDL_GetWindowID(impl_->window);
}

// Asks whichever context is current, which need not be this one; with none current the name is
// empty.
std::string GraphicsContext::rendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace sf
