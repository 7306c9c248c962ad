// A Wayland client of known app_id for the compositor tests: it maps one
// xdg-shell toplevel with a plain shm buffer and keeps it until it is
// killed or the compositor closes it. "ready" on standard output once the
// window is configured and mapped. With --list-globals it prints the
// compositor's globals ("interface version" a line) and exits.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  bool listGlobals = false;
  bool configured = false;
  bool closed = false;
  int width = 0;
  int height = 0;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* client = static_cast<Client*>(data);
  if (client->listGlobals) {
    std::printf("%s %u\n", interface, version);
    return;
  }
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    client->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    client->wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

void onPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener wmBaseListener = {onPing};

void onSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<Client*>(data)->configured = true;
}

const xdg_surface_listener surfaceListener = {onSurfaceConfigure};

void onToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* client = static_cast<Client*>(data);
  client->width = width;
  client->height = height;
}

void onToplevelClose(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }

// Bound at version 1, so the later events never come; they are here to fill
// the listener.
void onConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {onToplevelConfigure, onToplevelClose,
                                                onConfigureBounds, onWmCapabilities};

// One buffer of the given size in a memfd, filled with a single colour.
wl_buffer* makeBuffer(wl_shm* shm, int width, int height) {
  const int stride = width * 4;
  const int size = stride * height;
  const int fd = memfd_create("noeda-test-client", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) < 0) {
    std::fprintf(stderr, "cannot make a buffer: %s\n", std::strerror(errno));
    return nullptr;
  }
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  auto* words = static_cast<uint32_t*>(pixels);
  for (int i = 0; i < width * height; ++i) words[i] = 0xff3060a0;
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

int usage() {
  std::fprintf(stderr,
               "usage: noeda_wayland_test_client --app-id ID [--title TITLE]\n"
               "       noeda_wayland_test_client --list-globals\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Client client;
  std::string appID;
  std::string title = "Test window";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--list-globals") {
      client.listGlobals = true;
    } else if (argument == "--app-id" && i + 1 < argc) {
      appID = argv[++i];
    } else if (argument == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else {
      return usage();
    }
  }
  if (!client.listGlobals && appID.empty()) return usage();

  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot connect to the Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &client);
  wl_display_roundtrip(display);
  if (client.listGlobals) {
    std::fflush(stdout);
    wl_display_disconnect(display);
    return 0;
  }
  if (client.compositor == nullptr || client.shm == nullptr || client.wmBase == nullptr) {
    std::fprintf(stderr, "the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  xdg_wm_base_add_listener(client.wmBase, &wmBaseListener, &client);

  wl_surface* surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, surface);
  xdg_surface_add_listener(xdgSurface, &surfaceListener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &toplevelListener, &client);
  xdg_toplevel_set_app_id(toplevel, appID.c_str());
  xdg_toplevel_set_title(toplevel, title.c_str());
  // The first commit carries no buffer; the compositor answers with the
  // size it wants, and the window maps with the first buffer after that.
  wl_surface_commit(surface);
  while (!client.configured) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  const int width = client.width > 0 ? client.width : 320;
  const int height = client.height > 0 ? client.height : 240;
  wl_buffer* buffer = makeBuffer(client.shm, width, height);
  if (buffer == nullptr) return 1;
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, width, height);
  wl_surface_commit(surface);
  wl_display_roundtrip(display);
  std::printf("ready\n");
  std::fflush(stdout);

  // A larger size asked later is answered with the same buffer: the tests
  // look at the window's identity, not its pixels.
  while (!client.closed && wl_display_dispatch(display) >= 0) {
  }
  wl_buffer_destroy(buffer);
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(xdgSurface);
  wl_surface_destroy(surface);
  wl_display_disconnect(display);
  return 0;
}
