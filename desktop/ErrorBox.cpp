#include "desktop/ErrorBox.h"

#include <SDL.h>

namespace carlot {

void ShowErrorBox(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace carlot
