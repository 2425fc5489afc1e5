// Prints what SDL makes of one joystick, found by name:
//   axes=9 hats=1 buttons=128 down=127 hat0=2
// "down" lists the buttons held when the probe opened the device; hat0 is SDL's hat bit mask.
// Usage: device_sdl_probe NAME    (exit status 1 when no joystick has that name within 5 s)
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
    return 2;
  }
  // The evdev path only: HIDAPI would claim devices through hidraw behind udev's back.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (SDL_Init(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Joystick* joystick = nullptr;
  for (int attempt = 0; attempt < 100 && joystick == nullptr; ++attempt) {
    SDL_JoystickUpdate();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      const char* name = SDL_JoystickNameForIndex(index);
      if (name != nullptr && std::strcmp(name, argv[1]) == 0) joystick = SDL_JoystickOpen(index);
    }
    if (joystick == nullptr) SDL_Delay(50);
  }
  if (joystick == nullptr) {
    std::fprintf(stderr, "no joystick named \"%s\" among %d\n", argv[1], SDL_NumJoysticks());
    SDL_Quit();
    return 1;
  }
  // The first update reads the state the device already has.
  SDL_JoystickUpdate();
  std::string down;
  for (int button = 0; button < SDL_JoystickNumButtons(joystick); ++button) {
    if (SDL_JoystickGetButton(joystick, button) != 0) down += (down.empty() ? "" : ",") + std::to_string(button);
  }
  std::printf("axes=%d hats=%d buttons=%d down=%s hat0=%d\n", SDL_JoystickNumAxes(joystick),
              SDL_JoystickNumHats(joystick), SDL_JoystickNumButtons(joystick), down.c_str(),
              SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : -1);
  SDL_JoystickClose(joystick);
  SDL_Quit();
  return 0;
}
