#pragma once

#include <string>

#include "app/desktop/desktop.h"
#include "app/runner.h"

namespace web {

// The desktop front end inside a browser page: the window is the page's
// canvas, and every save of the store is written on to the browser's
// storage; a write that fails is reported as a failed save is.
class WebFrontEnd final : public app::FrontEnd {
 public:
  explicit WebFrontEnd(desktop::DesktopOptions options);
  ~WebFrontEnd() override;

  bool open(std::string* error);
  desktop::Desktop& desktop() { return desktop_; }

  void attach(engine::Runtime& runtime) override;
  void beforeFrame(engine::Runtime& runtime) override;
  void detach(engine::Runtime& runtime) override;
  void storeSaved(engine::Runtime& runtime) override;

  // Where a finger would press `name` on the screen (x, y, width, height in
  // window units): a dialog's button by its label, a game button by its
  // binding or path, or any drawn object by name. False when not drawn.
  bool findTapTarget(const std::string& name, glm::vec4* rect) const;

  // The page went out of sight (another tab, the phone's home screen) or
  // came back: the game loses or regains focus, which saves the store.
  void setVisible(bool visible);

 private:
  desktop::Desktop desktop_;
  engine::Runtime* runtime_ = nullptr;
  std::string storeFile_;
};

}  // namespace web
