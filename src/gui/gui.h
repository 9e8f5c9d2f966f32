#pragma once

// The program's window toolkit, all of it that a program uses: the
// application object, windows and their controls, their stored layouts and
// the message box. Texts are UTF-8. Each control stands on a native object of
// the backend the program is built with (peers.h); nothing here names one.
#include "application.h"
#include "component.h"
#include "controls.h"
#include "form.h"
#include "form_registry.h"
#include "form_resource.h"
#include "message_box.h"
#include "published.h"
