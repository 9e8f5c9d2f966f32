#pragma once

#include <memory>

#include "peers.h"

// The Qt backend's pieces, for its toolkit peer.
namespace qt {

std::unique_ptr<TWindowPeer> NewWindow();
std::size_t ShowMessageBox(const TBoxRequest& box);

}  // namespace qt
