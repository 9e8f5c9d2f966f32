#pragma once

#include <cstddef>
#include <string>

#include "message_box.h"
#include "peers.h"

// A message box as programs ask for it (its text, caption and style), put
// together as the backends show it, and the answer of the button chosen.
TBoxRequest BoxRequestFor(const std::string& text, const std::string& caption,
                          TMessageBoxStyle style);
TMessageBoxAnswer AnswerOf(const TBoxRequest& box, std::size_t chosen);
