// A weston module for the Wayland end-to-end test. Weston sends a window the
// close request (xdg_toplevel.close) only when a user clicks or presses
// something, and a headless weston has no seat to do that with; this module
// gives the test a way to ask for it. Started with --debug and
// --modules=<this file>, weston then offers the debug stream
// "close-windows": subscribing to it (weston-debug close-windows) sends
// the close request to every window on the desktop and writes one line for
// each, "<pid>\t<title>\t<app id>", before the stream ends.

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <libweston/weston-log.h>
#include <weston.h>

#include <vector>

namespace {

// Sends the close request to the desktop's windows and reports them on one
// subscription of the stream; owns nothing.
void CloseWindows(weston_log_subscription* subscription, void* data) {
  auto* compositor = static_cast<weston_compositor*>(data);
  std::vector<weston_desktop_surface*> windows;
  weston_view* view = nullptr;
  wl_list_for_each(view, &compositor->view_list, link) {
    if (view->surface == nullptr || !weston_surface_is_desktop_surface(view->surface)) continue;
    weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
    bool seen = false;
    for (weston_desktop_surface* known : windows) seen = seen || known == window;
    if (!seen) windows.push_back(window);
  }
  for (weston_desktop_surface* window : windows) {
    const char* title = weston_desktop_surface_get_title(window);
    const char* app_id = weston_desktop_surface_get_app_id(window);
    weston_log_subscription_printf(subscription, "%d\t%s\t%s\n",
                                   static_cast<int>(weston_desktop_surface_get_pid(window)),
                                   title ? title : "", app_id ? app_id : "");
    weston_desktop_surface_close(window);
  }
  weston_log_subscription_complete(subscription);
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/,
                                         char* /*argv*/[]) {
  weston_log_scope* scope = weston_compositor_add_log_scope(
      compositor, "close-windows", "Sends every window the close request and lists them\n",
      CloseWindows, nullptr, compositor);
  return scope ? 0 : -1;
}
