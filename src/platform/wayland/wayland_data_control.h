#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace noeda {

class WaylandConnection;
class WaylandDataControlWriter;

// Owns the clipboard of the compositor's first seat through
// zwlr_data_control_manager_v1, which needs neither a window nor an input
// serial: the compositor asks for the text by `send` and says `cancelled`
// when another client takes the clipboard. Construct and destroy it with
// dispatching stopped; setText and the listeners run on the event thread.
class WaylandDataControl {
 public:
  // What the text is offered as: the MIME type, and the X11 target names
  // that XWayland clients and older toolkits ask for.
  static constexpr std::array<const char*, 5> mimeTypes = {"text/plain;charset=utf-8", "text/plain",
                                                           "UTF8_STRING", "TEXT", "STRING"};

  // `writer` must outlive this.
  WaylandDataControl(WaylandConnection& connection, WaylandDataControlWriter& writer);
  ~WaylandDataControl();
  WaylandDataControl(const WaylandDataControl&) = delete;
  WaylandDataControl& operator=(const WaylandDataControl&) = delete;

  // The compositor offers data control and a seat.
  bool ok() const { return device_ != nullptr; }

  // Offers `text` as the clipboard, in place of what this offered before.
  void setText(std::shared_ptr<const std::string> text);

  // Listener bodies; public for the C callbacks only.
  void sourceSend(zwlr_data_control_source_v1* source, int fd);
  void sourceCancelled(zwlr_data_control_source_v1* source);
  void deviceOffer(zwlr_data_control_offer_v1* offer);
  void deviceSelection(zwlr_data_control_offer_v1* offer);
  void deviceFinished();

 private:
  void dropSource();

  WaylandDataControlWriter& writer_;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  std::shared_ptr<const std::string> text_;
  // Offers of the seat's selection (whoever set it), which this never reads
  // but must destroy once the next selection replaces them.
  std::vector<zwlr_data_control_offer_v1*> offers_;
};

}  // namespace noeda
