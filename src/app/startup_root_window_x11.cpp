// The root window of the application's X display, reached through Qt's own connection.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/startup_root_window.h"

namespace quarn {
namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class X11Root : public StartupRootWindow {
 public:
  X11Root(xcb_connection_t* connection, int screen, xcb_window_t root)
      : connection_(connection),
        screen_(screen),
        root_(root),
        begin_(InternAtom(connection, "_NET_STARTUP_INFO_BEGIN")),
        more_(InternAtom(connection, "_NET_STARTUP_INFO")) {}

  int Screen() const override { return screen_; }

  void Send(const std::vector<StartupMessageChunk>& chunks) override {
    // The receiver joins the pieces of one message by the window they come from: a window of
    // its own for each message keeps two messages from mixing (as GIO does).
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {
        1, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 8;
      event.window = window;
      event.type = k == 0 ? begin_ : more_;
      std::memcpy(event.data.data8, chunks[k].data(), chunks[k].size());
      xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  int screen_;
  xcb_window_t root_;
  xcb_atom_t begin_;
  xcb_atom_t more_;
};

// The root window of the screen the display's name picks (as DISPLAY=":0.1" picks screen 1),
// the first screen's where the name gives none.
std::unique_ptr<X11Root> MakeX11Root(xcb_connection_t* connection) {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (roots.rem == 0) return nullptr;
  if (screen < 0 || screen >= roots.rem) screen = 0;
  for (int k = 0; k < screen; ++k) xcb_screen_next(&roots);
  return std::make_unique<X11Root>(connection, screen, roots.data->root);
}

}  // namespace

StartupRootWindow* X11RootWindow() {
  const auto* application = qGuiApp;
  if (application == nullptr) return nullptr;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  static const std::unique_ptr<X11Root> root = MakeX11Root(x11->connection());
  return root.get();
}

}  // namespace quarn
