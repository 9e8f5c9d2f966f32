#pragma once

#include <functional>

#include "peers.h"

// What the web backend's test driver may see of it: the DOM handle of a
// peer's element (dom.js keeps them, and the driver's own scripts look them
// up), and the moment a message box is up.
namespace web {

// The DOM handle of a window's or control's element.
int HandleOf(const TControlPeer& peer);

// Called once the message box is in the page and modal, before the backend
// waits for its answer; an answer given meanwhile (a click on one of its
// buttons) is taken at once. Empty: none.
void OnMessageBoxUp(std::function<void()> whileUp);

}  // namespace web
